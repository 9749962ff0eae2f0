#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// Reading fields of JSON the packs hold without exceptions (the sticker code
// also runs where there are none): each read answers absent for a field that is
// missing or of another kind.
namespace dotloom::stickers::json {

using Json = nlohmann::json;
// For writing: fields stay in the order they are added, as people read them.
using OrderedJson = nlohmann::ordered_json;

// Parses `text`, absent when it is not JSON.
std::optional<Json> parse(const std::string& text);

// Text of `value` with two-space indents; text that is not UTF-8 is replaced.
std::string print(const OrderedJson& value);

const Json* field(const Json& object, const char* name);
std::optional<std::string> stringField(const Json& object, const char* name);
std::optional<bool> boolField(const Json& object, const char* name);
std::optional<int64_t> integerField(const Json& object, const char* name);
// An array of strings.
std::optional<std::vector<std::string>> stringsField(const Json& object, const char* name);

} // namespace dotloom::stickers::json
