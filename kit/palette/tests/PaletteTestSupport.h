#pragma once

#include "kit/values/ColorComponents.h"

#include <cstdio>
#include <string>

namespace dotloom::test {

// "RRGGBB" of a colour, so failures read like the tables they are checked against.
inline std::string rgbHex(const ColorComponents& c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

inline ColorComponents fromRGBHex(const std::string& hex, uint8_t opacity = 255) {
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return makeColor(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), opacity);
}

} // namespace dotloom::test
