#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A layered animation as a value: a canvas size, layers bottom first, frames each
// holding one cel per layer, and a palette. Project files read and write it; the
// compositor (LayerCompositor.h) makes each frame's picture from it.
namespace platform {

// How a layer shows; its pixels are the frames' cels.
struct AnimationLayer {
    std::string name;
    bool visible = true;
    bool locked = false;
    uint8_t opacity = 255;

    friend bool operator==(const AnimationLayer&, const AnimationLayer&) = default;
};

// One frame: how long it shows, and one cel per layer (bottom first), each a picture
// of the whole canvas, or null where the layer has nothing in this frame. Frames
// may share a cel's picture (an unchanged layer, a linked cel).
struct LayeredFrame {
    int durationMs = 125;
    std::vector<ImageRef> cels;
};

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct LayeredAnimation {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<AnimationLayer> layers; // bottom first
    std::vector<LayeredFrame> frames;
    std::vector<PaletteEntry> palette;

    // The cel of `layer` in `frame`; null when empty or out of range.
    ImageRef cel(size_t frame, size_t layer) const;
};

// Why `animation` is not well formed, or nothing when it is: it needs a size of at
// least 1 × 1, a layer and a frame, and in every frame one cel (or null) per layer,
// each of the canvas's size.
std::optional<std::string> layeredAnimationProblem(const LayeredAnimation& animation);

} // namespace platform
