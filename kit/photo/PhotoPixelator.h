#pragma once

#include "kit/photo/LinearPicture.h"
#include "kit/photo/PhotoMapping.h"
#include "kit/values/ColorComponents.h"
#include "platform/graphics/Image.h"

#include <optional>
#include <vector>

namespace dotloom {

// Everything that turns a downscaled photo into sprite pixels. A page that shows a
// live preview downscales the photo once (downscalePhoto) and runs this again on
// the small picture for each change of colours, dither or alpha.
struct PixelateOptions {
    // The colours to use, exactly as given; without them, `colors` colours (2 to
    // 256) are chosen from the picture.
    std::optional<std::vector<ColorComponents>> palette;
    int colors = 16;
    PhotoMapping mapping;
    // Laid under the picture first, in linear light, so what it covers is opaque.
    std::optional<ColorComponents> background;
};

struct PixelatedPhoto {
    platform::ImageRef image;             // straight BGRA, the picture's size
    std::vector<ColorComponents> palette; // the colours it was mapped to
};

// Deterministic: the same picture and options give the same pixels on every
// platform. Null image for an empty picture.
PixelatedPhoto pixelatePhoto(const LinearPicture& picture, const PixelateOptions& options);

// The picture over a colour, in linear light.
LinearPicture overBackground(const LinearPicture& picture, const ColorComponents& background);

} // namespace dotloom
