#pragma once

#include "platform/layers/LayeredAnimation.h"

#include <optional>
#include <span>
#include <string>

// A cel's pixels as a project file stores them, placed on the canvas.
namespace platform::aseprite {

enum class ColorDepth { indexed = 8, grayscale = 16, rgba = 32 };

inline int64_t bytesPerPixel(ColorDepth depth) {
    return int64_t(depth) / 8;
}

// How a layer's stored pixels become colours.
struct CelColours {
    ColorDepth depth = ColorDepth::rgba;
    std::span<const PaletteEntry> palette;   // indexed files
    std::optional<uint8_t> transparentIndex; // indexed, on layers other than the background
};

// A cel as stored: width × height pixels at (x, y) on the canvas, drawn at `opacity`.
struct StoredCel {
    std::span<const uint8_t> pixels;
    int64_t x = 0, y = 0, width = 0, height = 0;
    uint8_t opacity = 255;
};

// The cel drawn on a clear canvas, its opacity multiplied into its alpha; null when
// none of its pixels that show land on the canvas.
struct PlacedCel {
    ImageRef picture;
    std::string error; // an indexed pixel naming a colour the palette lacks
};

PlacedCel placeCel(const StoredCel& cel, const CelColours& colours, int64_t canvasWidth,
                   int64_t canvasHeight);

} // namespace platform::aseprite
