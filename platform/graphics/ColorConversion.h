#pragma once

#include "platform/graphics/Color.h"

namespace platform {

// The same colour expressed in extended sRGB: a Display P3 colour outside the sRGB
// gamut gets components below 0 or above 1. An sRGB colour comes back unchanged.
Color convertedToSRGB(const Color& color);

// Hue, saturation and brightness of an RGB colour in the standard hexcone model.
// Hue is in [0, 1) and 0 for greys; saturation is 0 when brightness is 0.
struct HSB {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};

HSB hsbFromRGB(double red, double green, double blue);

struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
};

RGB rgbFromHSB(const HSB& hsb);

} // namespace platform
