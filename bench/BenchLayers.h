#pragma once

// Layered pixel art for the layer and project benchmarks: an opaque background and
// shapes over it, each layer mostly clear, some at partial opacity, moving from
// frame to frame as an animation's layers do.
#include "platform/layers/LayeredAnimation.h"

#include <cstdint>
#include <vector>

namespace bench {

// Layer 0 is an opaque sky with bands; layer l > 0 holds a flat-coloured disc of
// radius side / 6 with a darker rim, placed by the layer and the frame.
inline platform::ImageRef layerPicture(int64_t side, int layer, int frame) {
    std::vector<uint8_t> bgra(size_t(side * side * 4), 0);
    const int64_t radius = side / 6;
    const int64_t cx = (side / 5 + layer * side / 9 + frame * 2) % side;
    const int64_t cy = (side / 4 + layer * side / 11 + frame) % side;
    for (int64_t y = 0; y < side; ++y)
        for (int64_t x = 0; x < side; ++x) {
            uint8_t* p = &bgra[size_t((y * side + x) * 4)];
            if (layer == 0) {
                p[0] = 230, p[1] = uint8_t(160 + (y / 8) * 4 % 60), p[2] = 90, p[3] = 255;
                continue;
            }
            const int64_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d > radius * radius) continue;
            const bool rim = d > (radius - 2) * (radius - 2);
            p[0] = uint8_t(40 * layer), p[1] = uint8_t(rim ? 20 : 200 - 20 * layer),
            p[2] = uint8_t(rim ? 30 : 90 + 15 * layer), p[3] = 255;
        }
    return platform::Image::make(side, side, std::move(bgra));
}

// `layers` layers over `frames` frames; the background is one picture for every
// frame, and the last layer shows at half opacity, as a shading layer would.
inline platform::LayeredAnimation layeredArt(int64_t side, int layers, int frames) {
    platform::LayeredAnimation a;
    a.width = a.height = side;
    for (int l = 0; l < layers; ++l)
        a.layers.push_back({"Layer " + std::to_string(l + 1), true, false,
                            uint8_t(l == layers - 1 && l > 0 ? 128 : 255)});
    const platform::ImageRef background = layerPicture(side, 0, 0);
    for (int f = 0; f < frames; ++f) {
        platform::LayeredFrame& frame = a.frames.emplace_back();
        frame.durationMs = 100;
        frame.cels.push_back(background);
        for (int l = 1; l < layers; ++l)
            frame.cels.push_back(layerPicture(side, l, f));
    }
    return a;
}

} // namespace bench
