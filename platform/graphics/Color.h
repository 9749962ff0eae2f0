#pragma once

namespace platform {

// The two RGB spaces a colour can be meant in.
enum class ColorSpace { sRGB, displayP3 };

// A colour as the toolkit passes it around: four components from 0 to 1 in a space.
struct Color {
    ColorSpace colorSpace = ColorSpace::sRGB;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color sRGB(double r, double g, double b, double a = 1) {
        return {ColorSpace::sRGB, r, g, b, a};
    }
    static Color displayP3(double r, double g, double b, double a = 1) {
        return {ColorSpace::displayP3, r, g, b, a};
    }
    static Color clear() { return {}; }

    friend bool operator==(const Color&, const Color&) = default;
};

// The view-layer colour value: the same four numbers with an opacity and a space tag.
struct ColorValue {
    ColorSpace colorSpace = ColorSpace::sRGB;
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 0;

    friend bool operator==(const ColorValue&, const ColorValue&) = default;
};

} // namespace platform
