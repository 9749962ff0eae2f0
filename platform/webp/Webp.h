#pragma once

#include "platform/animation/Animation.h"

#include <span>

// WebP through libwebp (native builds only): lossless stills and animations, so
// sticker pixels come back exactly, clear pixels included.
namespace platform {

// How hard the encoder works: `strongest` spends far more time for smaller files,
// for when the standard file is over a size limit.
enum class WebpEffort { standard, strongest };

// A still lossless WebP of `image`, every pixel kept exactly (the colour under a
// clear pixel too).
AnimationEncodeResult encodeWebp(const Image& image, WebpEffort effort = WebpEffort::standard);

// An animated lossless WebP that loops forever, each frame shown for its duration.
// Durations must be at least 1 ms (a zero-length frame would be dropped). libwebp
// writes an animation of one frame as a still.
AnimationEncodeResult encodeAnimatedWebp(const Animation& animation,
                                         WebpEffort effort = WebpEffort::standard);

struct WebpDecodeResult {
    std::optional<Animation> animation; // a still reads as one frame of duration 0
    bool animated = false;
    int loopCount = 0; // 0: forever
    std::string error;
};

// Reads a still or animated WebP. Refuses, with a reason, anything malformed or
// over the animation limits, before the pixels are decoded.
WebpDecodeResult decodeWebp(std::span<const uint8_t> bytes);

} // namespace platform
