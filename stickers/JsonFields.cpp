/*
 * Thin helpers over the JSON type that never throw on bad input. parse gives nothing for invalid
 * text, and print writes indented text with a trailing newline. Each typed field reader gives
 * nothing when the value is not an object, the field is absent or it has the wrong type. This lets
 * callers tell "missing or wrong" from a real value without exceptions.
 */
#include "stickers/JsonFields.h"

namespace dotloom::stickers::json {

std::optional<Json> parse(const std::string& text) {
    // Passing false as the third argument turns off parse exceptions, so bad text comes back as a
    // discarded value instead.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string print(const OrderedJson& value) {
    // The output is indented by two spaces and keeps non-ASCII text as UTF-8. Invalid UTF-8 is
    // replaced instead of throwing.
    return value.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

const Json* field(const Json& object, const char* name) {
    // A non-object gives null like a missing field, so callers need not check the type first.
    if (!object.is_object()) return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringField(const Json& object, const char* name) {
    const Json* value = field(object, name);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get_ref<const std::string&>();
}

std::optional<bool> boolField(const Json& object, const char* name) {
    const Json* value = field(object, name);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<int64_t> integerField(const Json& object, const char* name) {
    const Json* value = field(object, name);
    // Numbers written with a fraction or an exponent are not integers here and are refused.
    if (!value || !value->is_number_integer()) return std::nullopt;
    return value->get<int64_t>();
}

std::optional<std::vector<std::string>> stringsField(const Json& object, const char* name) {
    const Json* value = field(object, name);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> strings;
    for (const Json& item : *value) {
        // A single non-string item refuses the whole array.
        if (!item.is_string()) return std::nullopt;
        strings.push_back(item.get_ref<const std::string&>());
    }
    return strings;
}

} // namespace dotloom::stickers::json
