#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace dotloom {

// A colour of the system: straight (not premultiplied) 8-bit channels plus the
// space they are meant in. Every fully transparent colour equals every other, and
// the space never takes part in equality.
struct ColorComponents {
    platform::ColorSpace colorSpace = platform::ColorSpace::sRGB;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t opacity = 0;

    static const ColorComponents clear;

    // Parses RGB, RGBA, RRGGBB or RRGGBBAA with an optional leading "#".
    static std::optional<ColorComponents> fromHex(std::string_view text);

    friend bool operator==(const ColorComponents& l, const ColorComponents& r) {
        if (l.opacity == 0) return r.opacity == 0;
        return l.red == r.red && l.green == r.green && l.blue == r.blue && l.opacity == r.opacity;
    }
};

inline constexpr ColorComponents ColorComponents::clear{platform::ColorSpace::sRGB, 0, 0, 0, 0};

inline ColorComponents makeColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t opacity = 255,
                                 platform::ColorSpace space = platform::ColorSpace::sRGB) {
    return {space, red, green, blue, opacity};
}

// The platform colour of a ColorComponents: channels / 255 in its space.
platform::Color uiColor(const ColorComponents& components);
// The view-layer colour value of a ColorComponents.
platform::ColorValue colorValue(const ColorComponents& components);

} // namespace dotloom
