#include "hosts/cli/Arguments.h"

#include "hosts/cli/CommandErrors.h"

#include <charconv>
#include <cstdio>

namespace dotloom::cli {

namespace {

bool parseInteger(std::string_view text, int64_t& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Exactly an optional '#' and 3, 4, 6 or 8 hex digits. The kit's parser reads
// what it can of other text, which on a command line would paint a wrong colour.
bool isHexColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    const bool lengthOk =
        text.size() == 3 || text.size() == 4 || text.size() == 6 || text.size() == 8;
    return lengthOk && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

} // namespace

ColorComponents parseColor(const std::string& option, const std::string& text) {
    if (text == "clear") return ColorComponents::clear;
    if (isHexColor(text))
        if (auto color = ColorComponents::fromHex(text)) return *color;
    throw UsageError(option + ": '" + text +
                     "' is not a colour (use RGB, RGBA, RRGGBB, RRGGBBAA or clear)");
}

PixelPoint parsePoint(const std::string& option, const std::string& text) {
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

std::string rgbHex(const ColorComponents& c) {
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
