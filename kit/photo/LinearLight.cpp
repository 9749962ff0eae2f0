/*
 * Converts between 8-bit sRGB channels and linear light through two lookup tables, built on first
 * use. decode applies the sRGB curve; linearFromSrgb reads a table of all 256 values, and
 * srgbFromLinear binary-searches the 255 points that lie half way, in sRGB, between neighbouring
 * codes.
 */
#include "kit/photo/LinearLight.h"

#include "kit/photo/PortableMath.h"

#include <algorithm>
#include <array>

namespace dotloom {

namespace {

double decode(double encoded) {
    if (encoded <= 0.04045) return encoded / 12.92;
    return portable::power2point4((encoded + 0.055) / 1.055);
}

// Where value v stops being the nearest and v + 1 starts: half way in sRGB.
const std::array<double, 255>& roundingThresholds() {
    static const std::array<double, 255> table = [] {
        std::array<double, 255> values{};
        for (int v = 0; v < 255; ++v)
            values[size_t(v)] = decode((v + 0.5) / 255.0);
        return values;
    }();
    return table;
}

} // namespace

const std::array<float, 256>& linearFromSrgbTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int v = 0; v < 256; ++v)
            values[size_t(v)] = float(decode(v / 255.0));
        return values;
    }();
    return table;
}

float linearFromSrgb(uint8_t channel) {
    return linearFromSrgbTable()[channel];
}

uint8_t srgbFromLinear(double linear) {
    const auto& thresholds = roundingThresholds();
    // upper_bound counts the thresholds at or below `linear`, which is the code: below every
    // threshold gives 0 and above every one gives 255, so out-of-range input clamps.
    return uint8_t(std::upper_bound(thresholds.begin(), thresholds.end(), linear) -
                   thresholds.begin());
}

} // namespace dotloom
