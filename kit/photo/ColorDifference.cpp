/*
 * Converts 8-bit sRGB colours to CIELAB and measures how different two of them look with
 * CIEDE2000. cieLabOf linearises the red, green and blue channels, converts them through the
 * cielab perceptual space and multiplies by 100, since that space keeps L*, a* and b* divided by
 * 100; opacity is not read. ciede2000 then works in those full units.
 */
#include "kit/photo/ColorDifference.h"

#include "kit/photo/LinearLight.h"
#include "kit/photo/PerceptualColor.h"

#include <cmath>
#include <numbers>

namespace dotloom {

namespace {

constexpr double pi = std::numbers::pi;

double degrees(double radians) {
    return radians * 180 / pi;
}
double radians(double degrees) {
    return degrees * pi / 180;
}

// Neutral colours get hue 0, and negative angles from atan2 are moved into 0 to 360.
double hueAngle(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

} // namespace

CieLab cieLabOf(const ColorComponents& color) {
    const PerceptualColor c = perceptualFromLinear(
        PerceptualSpace::cielab,
        {linearFromSrgb(color.red), linearFromSrgb(color.green), linearFromSrgb(color.blue)});
    return {c.lightness * 100.0, c.a * 100.0, c.b * 100.0};
}

// Sharma, Wu and Dalal's formulation, with kL = kC = kH = 1.
double ciede2000(const CieLab& p, const CieLab& q) {
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double meanC7 = std::pow((c1 + c2) / 2, 7);
    // Stretches a* for colours near grey: at a mean chroma of 0 g is 0.5, so a' is 1.5 a*, and g
    // falls towards 0 as chroma grows.
    const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double C1 = std::hypot(a1, p.b), C2 = std::hypot(a2, q.b);
    const double h1 = hueAngle(p.b, a1), h2 = hueAngle(q.b, a2);

    const double dL = q.lightness - p.lightness, dC = C2 - C1;
    double dh = 0;
    // When either colour has no chroma, its hue means nothing, so the hue difference stays 0.
    if (C1 * C2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(C1 * C2) * std::sin(radians(dh / 2));

    const double meanL = (p.lightness + q.lightness) / 2, meanC = (C1 + C2) / 2;
    // Hues over 180 apart are averaged the short way round the circle: 350 and 10 sum to 360,
    // which is not below 360, so the mean is (360 - 360) / 2 = 0.
    double meanH = h1 + h2;
    if (C1 * C2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            meanH /= 2;
        else
            meanH = meanH < 360 ? (meanH + 360) / 2 : (meanH - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) +
                     0.24 * std::cos(radians(2 * meanH)) + 0.32 * std::cos(radians(3 * meanH + 6)) -
                     0.20 * std::cos(radians(4 * meanH - 63));
    const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double meanC7b = std::pow(meanC, 7);
    const double rC = 2 * std::sqrt(meanC7b / (meanC7b + std::pow(25.0, 7)));
    const double l50 = (meanL - 50) * (meanL - 50);
    const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sC = 1 + 0.045 * meanC, sH = 1 + 0.015 * meanC * t;
    // The rotation term couples the chroma and hue differences, and dTheta makes it matter only
    // near a mean hue of 275 degrees.
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

} // namespace dotloom
