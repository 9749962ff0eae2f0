#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Colours in a perceptual space, where straight-line distance follows how different
// two colours look. Both spaces are scaled so that lightness runs from 0 (black) to
// 1 (white).
namespace dotloom {

enum class PerceptualSpace { oklab, cielab };

// "oklab" and "cielab"; any other text gives nothing.
std::optional<PerceptualSpace> perceptualSpaceFromRaw(std::string_view raw);
std::string_view rawValue(PerceptualSpace space);

struct LinearRgb {
    double red = 0, green = 0, blue = 0;
};

struct PerceptualColor {
    float lightness = 0, a = 0, b = 0;
};

PerceptualColor perceptualFromLinear(PerceptualSpace space, const LinearRgb& rgb);
// The inverse; may fall outside 0 to 1 for a colour outside sRGB.
LinearRgb linearFromPerceptual(PerceptualSpace space, const PerceptualColor& color);

inline float squaredDistance(const PerceptualColor& p, const PerceptualColor& q) {
    const float dl = p.lightness - q.lightness, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

// The index of the colour nearest `c` (the first of equals); `colors` is not empty.
size_t nearestColor(const std::vector<PerceptualColor>& colors, const PerceptualColor& c);

} // namespace dotloom
