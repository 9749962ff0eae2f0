#pragma once

#include "platform/animation/Animation.h"
#include "platform/layers/LayeredAnimation.h"

#include <cstdint>
#include <span>
#include <vector>

// Layers drawn over one another: each layer source-over the ones below it, at its
// opacity, starting from clear. Works on any rectangle of the canvas, so an editor
// can redraw just the pixels a stroke damaged, from layers held anywhere (pictures,
// bitmap contexts).
namespace platform {

// A rectangle of pixels, x and y from the top left.
struct PixelRegion {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;

    friend bool operator==(const PixelRegion&, const PixelRegion&) = default;
};

// One layer as the compositor reads it: the canvas's straight-alpha pixels (4 bytes
// each, blue, green, red, alpha), rows `bytesPerRow` apart, drawn at `opacity`.
struct LayerPixels {
    const uint8_t* data = nullptr;
    int64_t bytesPerRow = 0;
    uint8_t opacity = 255;

    friend bool operator==(const LayerPixels&, const LayerPixels&) = default;
};

// Writes the composite of `layers` (bottom first) over clear into `region` of
// `target`, a canvas whose rows are `targetBytesPerRow` apart; every other pixel of
// `target` stays as it was. `region` must lie inside the canvas of every layer and
// of `target`. A pixel whose alpha comes out 0 is all zero. With one layer at full
// opacity the result is that layer's pixels; each blend is blendSourceOver's.
void compositeLayers(std::span<const LayerPixels> layers, PixelRegion region, uint8_t* target,
                     int64_t targetBytesPerRow);

// The layers that show in `frame`, bottom first: visible, with a cel and an opacity
// above 0.
std::vector<LayerPixels> shownLayers(const LayeredAnimation& animation, size_t frame);

// The picture of one frame, and every frame's picture with its duration (frames
// showing the same cels share one picture). `animation` must be well formed.
ImageRef compositeFrame(const LayeredAnimation& animation, size_t frame);
Animation compositeAnimation(const LayeredAnimation& animation);

} // namespace platform
