#pragma once

#include "platform/animation/Animation.h"
#include "platform/graphics/Png.h"

#include <span>

// Animated PNG. The writer re-wraps the compressed data of a PNG encoder (the
// platform's by default) in the animation chunks; it never deflates anything
// itself. The reader decodes each frame through the platform's PNG decoder.
namespace platform {

using PngEncoder = std::optional<std::vector<uint8_t>> (*)(const Image&);

// Every frame covers the whole canvas and replaces it (so clear pixels stay clear),
// shown for exactly its duration in milliseconds; the animation loops forever.
AnimationEncodeResult encodeApng(const Animation& animation, int scale = 1,
                                 PngEncoder encoder = encodePng);

// Reads an animated PNG, compositing each frame as its dispose and blend
// operations say; a still PNG reads as one frame of duration 0. Refuses, with a
// reason, anything malformed or over the animation limits.
AnimationDecodeResult decodeApng(std::span<const uint8_t> bytes);

} // namespace platform
