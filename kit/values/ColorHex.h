#pragma once

#include "kit/values/ColorComponents.h"

#include <string>

namespace dotloom {

// "RRGGBBAA" in capitals, as ColorComponents::fromHex reads it back.
inline std::string hex(const ColorComponents& color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t channel : {color.red, color.green, color.blue, color.opacity}) {
        text += digits[channel >> 4];
        text += digits[channel & 0xF];
    }
    return text;
}

} // namespace dotloom
