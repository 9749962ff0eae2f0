/*
 * Converts option text into colours, points and built-in palettes, and colours back into hex,
 * throwing UsageError with the option's name on bad text. refuseEmptyNumbers walks the app tree as
 * it stands, so it must run after every command has added its options.
 */
#include "hosts/cli/Arguments.h"

#include "hosts/cli/CommandErrors.h"
#include "kit/values/StrictHexColor.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>

namespace dotloom::cli {

namespace {

// Drops one leading '+', which from_chars does not take, then requires the whole rest to be a
// number: "+7" gives 7, while "7x", "" and a bare "+" fail.
bool parseInteger(std::string_view text, int64_t& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

ColorComponents parseColor(const std::string& option, const std::string& text) {
    if (text == "clear") return ColorComponents::clear;
    if (auto color = strictHexColor(text)) return *color;
    throw UsageError(option + ": '" + text +
                     "' is not a colour (use RGB, RGBA, RRGGBB, RRGGBBAA or clear)");
}

PixelPoint parsePoint(const std::string& option, const std::string& text) {
    // Splits at the first comma only, so "1,2,3" fails because "2,3" is not a whole number.
    const size_t comma = text.find(',');
    PixelPoint point;
    if (comma == std::string::npos ||
        !parseInteger(std::string_view(text).substr(0, comma), point.x) ||
        !parseInteger(std::string_view(text).substr(comma + 1), point.y))
        throw UsageError(option + ": '" + text + "' is not X,Y (two whole numbers)");
    return point;
}

const std::vector<std::string>& builtInPaletteNames() {
    static const std::vector<std::string> names{"dl16", "rrggbb", "hhhhssbb", "rrrgggbb"};
    return names;
}

const PaletteRef& builtInPalette(const std::string& name) {
    if (name == "rrggbb") return Palette::rrggbb();
    if (name == "hhhhssbb") return Palette::hhhhssbb();
    if (name == "rrrgggbb") return Palette::rrrgggbb();
    if (name == "dl16") return Palette::dl16();
    throw UsageError("unknown palette '" + name + "' (use dl16, rrggbb, hhhhssbb or rrrgggbb)");
}

void refuseEmptyNumbers(CLI::App& app) {
    // A non-empty string from the validator is the error text CLI11 reports; an empty one accepts
    // the value.
    static const CLI::Validator notEmpty(
        [](std::string& text) { return text.empty() ? std::string("empty value") : ""; }, "",
        "not empty");
    for (CLI::Option* option : app.get_options()) {
        const std::string type = option->get_type_name();
        if (type == "INT" || type == "UINT" || type == "FLOAT" || type == "NUMBER")
            option->check(notEmpty);
    }
    // Recurses into every subcommand, so nested commands get the check as well.
    for (CLI::App* command : app.get_subcommands({}))
        refuseEmptyNumbers(*command);
}

std::string rgbHex(const ColorComponents& c) {
    // Six hex digits plus the terminating NUL.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

std::string rgbaHex(const ColorComponents& c) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", c.opacity);
    return rgbHex(c) + text;
}

} // namespace dotloom::cli
