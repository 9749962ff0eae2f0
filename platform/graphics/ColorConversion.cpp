#include "platform/graphics/ColorConversion.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Both spaces share the sRGB transfer curve; it is mirrored for negative values so
// that out-of-gamut components survive the round trip.
double linearised(double v) {
    const double a = std::fabs(v);
    const double l = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(l, v);
}

double encoded(double l) {
    const double a = std::fabs(l);
    const double v = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(v, l);
}

// Linear Display P3 to linear sRGB (both with the D65 white point).
constexpr double p3ToSRGB[3][3] = {
    {1.2249401762805598, -0.22494017628055996, 0.0},
    {-0.042056954709688163, 1.0420569547096881, 0.0},
    {-0.019637554590334432, -0.078636045550631889, 1.0982736001409663},
};

// Conversion leaves rounding noise of about 1e-16; without snapping, white would
// truncate to 254 in 8-bit channels.
double snapped(double v) {
    return std::round(v * 1e9) / 1e9;
}

} // namespace

Color convertedToSRGB(const Color& color) {
    if (color.colorSpace != ColorSpace::displayP3) return color;
    const double in[3] = {linearised(color.red), linearised(color.green), linearised(color.blue)};
    double out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = snapped(encoded(p3ToSRGB[row][0] * in[0] + p3ToSRGB[row][1] * in[1] +
                                   p3ToSRGB[row][2] * in[2]));
    return Color::sRGB(out[0], out[1], out[2], color.alpha);
}

HSB hsbFromRGB(double r, double g, double b) {
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    HSB hsb;
    hsb.brightness = max;
    hsb.saturation = max > 0 ? delta / max : 0;
    if (!(delta > 0)) return hsb;
    double h;
    if (max == r)
        h = (g - b) / delta;
    else if (max == g)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h /= 6;
    if (h < 0) h += 1;
    hsb.hue = h >= 1 ? 0 : h;
    return hsb;
}

RGB rgbFromHSB(const HSB& c) {
    const double v = c.brightness, s = c.saturation;
    const double sector = std::floor(6 * c.hue);
    const double f = 6 * c.hue - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    int i = static_cast<int>(sector) % 6;
    if (i < 0) i += 6;
    switch (i) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

} // namespace platform
