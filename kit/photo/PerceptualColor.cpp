/*
 * Converts linear sRGB to and from two perceptual spaces, OKLab and CIELAB, and finds the colour
 * nearest a given one in a list. The public calls choose the conversion by the space, and rawValue
 * and perceptualSpaceFromRaw turn the space into the strings "oklab" and "cielab" and back, giving
 * nullopt for any other string. Results go out as floats, and the inverse conversions do not
 * clamp, so input outside the sRGB gamut gives channels outside 0 to 1.
 */
#include "kit/photo/PerceptualColor.h"

#include "kit/photo/PortableMath.h"

namespace dotloom {

namespace {

using portable::cubeRoot;

// OKLab, from linear sRGB through a cone-response space.
PerceptualColor oklabFromLinear(const LinearRgb& c) {
    const double l =
        cubeRoot(0.4122214708 * c.red + 0.5363325363 * c.green + 0.0514459929 * c.blue);
    const double m =
        cubeRoot(0.2119034982 * c.red + 0.6806995451 * c.green + 0.1073969566 * c.blue);
    const double s =
        cubeRoot(0.0883024619 * c.red + 0.2817188376 * c.green + 0.6299787005 * c.blue);
    return {float(0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s),
            float(1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s),
            float(0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)};
}

// Cubing undoes the cube roots taken on the way in, and the last matrix returns from the
// cone-response space to linear sRGB.
LinearRgb linearFromOklab(const PerceptualColor& c) {
    const double L = c.lightness, A = c.a, B = c.b;
    const double l1 = L + 0.3963377774 * A + 0.2158037573 * B;
    const double m1 = L - 0.1055613458 * A - 0.0638541728 * B;
    const double s1 = L - 0.0894841775 * A - 1.2914855480 * B;
    const double l = l1 * l1 * l1, m = m1 * m1 * m1, s = s1 * s1 * s1;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

// CIELAB under D65, with L*, a* and b* divided by 100.
constexpr double whiteX = 0.95047, whiteZ = 1.08883;
constexpr double delta = 6.0 / 29.0;

// Above (6/29)³ this is the cube root; below it a straight line takes over, meeting the cube root
// at that point so that values near black do not get an infinite slope.
double labF(double t) {
    if (t > delta * delta * delta) return cubeRoot(t);
    return t / (3 * delta * delta) + 4.0 / 29.0;
}

double labFInverse(double f) {
    if (f > delta) return f * f * f;
    return 3 * delta * delta * (f - 4.0 / 29.0);
}

PerceptualColor cielabFromLinear(const LinearRgb& c) {
    const double x = (0.4124564 * c.red + 0.3575761 * c.green + 0.1804375 * c.blue) / whiteX;
    const double y = 0.2126729 * c.red + 0.7151522 * c.green + 0.0721750 * c.blue;
    const double z = (0.0193339 * c.red + 0.1191920 * c.green + 0.9503041 * c.blue) / whiteZ;
    const double fx = labF(x), fy = labF(y), fz = labF(z);
    // L* runs 0 to 100 as 116 fy - 16; here it is 1.16 fy - 0.16, and a* and b* are likewise
    // divided by 100.
    return {float(1.16 * fy - 0.16), float(5 * (fx - fy)), float(2 * (fy - fz))};
}

LinearRgb linearFromCielab(const PerceptualColor& c) {
    const double fy = (c.lightness + 0.16) / 1.16;
    // Dividing by 5 and by 2 undoes the factors applied to a and b in cielabFromLinear.
    const double x = labFInverse(fy + c.a / 5) * whiteX, y = labFInverse(fy);
    const double z = labFInverse(fy - c.b / 2) * whiteZ;
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
            -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

} // namespace

std::optional<PerceptualSpace> perceptualSpaceFromRaw(std::string_view raw) {
    if (raw == "oklab") return PerceptualSpace::oklab;
    if (raw == "cielab") return PerceptualSpace::cielab;
    return std::nullopt;
}

// Any space that is not oklab is written as "cielab".
std::string_view rawValue(PerceptualSpace space) {
    return space == PerceptualSpace::oklab ? "oklab" : "cielab";
}

PerceptualColor perceptualFromLinear(PerceptualSpace space, const LinearRgb& rgb) {
    return space == PerceptualSpace::oklab ? oklabFromLinear(rgb) : cielabFromLinear(rgb);
}

LinearRgb linearFromPerceptual(PerceptualSpace space, const PerceptualColor& color) {
    return space == PerceptualSpace::oklab ? linearFromOklab(color) : linearFromCielab(color);
}

// Reads colors[0] before looking at the size, so the list must not be empty. The strict comparison
// keeps the first index when distances tie.
size_t nearestColor(const std::vector<PerceptualColor>& colors, const PerceptualColor& c) {
    size_t best = 0;
    float bestDistance = squaredDistance(colors[0], c);
    for (size_t i = 1; i < colors.size(); ++i)
        if (const float d = squaredDistance(colors[i], c); d < bestDistance)
            best = i, bestDistance = d;
    return best;
}

} // namespace dotloom
