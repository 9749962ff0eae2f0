/*
 * Reads hex colour text into ColorComponents and converts them to the platform's colour types.
 * fromHex strips one "#" and chooses the form by counting code points. It then takes the value
 * from scanHexNumber and splits it into channels. colorValue is built from uiColor's result.
 */
#include "kit/values/ColorComponents.h"

#include "kit/values/HexScanner.h"

namespace dotloom {

namespace {

// Characters are counted as Unicode code points of the UTF-8 text.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes, so skipping them counts each code
    // point once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

uint8_t nibble(uint64_t v, int shift) {
    // Multiplying by 17 repeats the digit, so F becomes FF and 8 becomes 88.
    return static_cast<uint8_t>(17 * ((v >> shift) & 0xF));
}
uint8_t byte(uint64_t v, int shift) {
    return static_cast<uint8_t>((v >> shift) & 0xFF);
}

} // namespace

std::optional<ColorComponents> ColorComponents::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    const size_t count = characterCount(text);
    // Lengths other than 3, 4, 6 or 8 are refused before any scan.
    if (count != 3 && count != 4 && count != 6 && count != 8) return std::nullopt;
    // The count chooses the form even when the scan stops early.
    const std::optional<uint64_t> scanned = scanHexNumber(text);
    if (!scanned) return std::nullopt;
    const uint64_t v = *scanned;
    switch (count) {
    case 3:
        // For "F80", v is F80, so the channels are FF, 88 and 00.
        return makeColor(nibble(v, 8), nibble(v, 4), nibble(v, 0), 255);
    case 4:
        return makeColor(nibble(v, 12), nibble(v, 8), nibble(v, 4), nibble(v, 0));
    case 6:
        return makeColor(byte(v, 16), byte(v, 8), byte(v, 0), 255);
    default:
        return makeColor(byte(v, 24), byte(v, 16), byte(v, 8), byte(v, 0));
    }
}

platform::Color uiColor(const ColorComponents& c) {
    // Display P3 is kept as it is; any other space becomes sRGB.
    return {c.colorSpace == platform::ColorSpace::displayP3 ? platform::ColorSpace::displayP3
                                                            : platform::ColorSpace::sRGB,
            c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.opacity / 255.0};
}

platform::ColorValue colorValue(const ColorComponents& c) {
    const platform::Color u = uiColor(c);
    return {u.colorSpace, u.red, u.green, u.blue, u.alpha};
}

} // namespace dotloom
