#pragma once

#include "kit/photo/LinearPicture.h"
#include "kit/photo/PerceptualColor.h"
#include "kit/values/ColorComponents.h"
#include "platform/graphics/Image.h"

#include <optional>
#include <string_view>
#include <vector>

namespace dotloom {

// How colours between palette colours are shown: the nearest colour alone, a
// Bayer pattern of 2 x 2, 4 x 4 or 8 x 8 cells mixing two palette colours, or
// Floyd-Steinberg error diffusion along rows that alternate direction.
enum class PhotoDither { none, bayer2, bayer4, bayer8, floydSteinberg };

// "none", "bayer2", "bayer4", "bayer8" and "floyd-steinberg"; any other text
// gives nothing.
std::optional<PhotoDither> photoDitherFromRaw(std::string_view raw);
std::string_view rawValue(PhotoDither dither);

struct PhotoMapping {
    PhotoDither dither = PhotoDither::none;
    // 0 to 1: how far a pattern mixes two colours, or how much of each pixel's
    // error is passed on; 0 is the nearest colour alone.
    double strength = 1;
    int alphaThreshold = 128;
    PerceptualSpace space = PerceptualSpace::oklab;
};

// The picture in palette colours: each visible pixel becomes the palette colour
// nearest it in `space` (or one of a pair, by the dither), exactly as the palette
// holds it; every other pixel, and every pixel when the palette has no visible
// colour, is clear. Straight BGRA at scale 1; null for an empty picture.
platform::ImageRef mapPhotoToPalette(const LinearPicture& picture,
                                     const std::vector<ColorComponents>& palette,
                                     const PhotoMapping& mapping);

} // namespace dotloom
