#pragma once

#include "platform/animation/Animation.h"

#include <span>

// Animated GIF through giflib (native builds only).
namespace platform {

// Writes a looping GIF89a. GIF has one transparent colour and no partial alpha:
// a pixel of alpha 0 is transparent, any other pixel is drawn opaque in its own
// colour. Each frame may use at most 255 colours (one palette index stays for
// transparency); a frame with more is refused with a reason, as sticker art is
// drawn from a palette. Delays are whole hundredths of a second: each duration is
// rounded to the nearest 10 ms, and at least 10 ms.
AnimationEncodeResult encodeGif(const Animation& animation, int scale = 1);

// Reads a GIF, compositing each frame by its disposal method; durations come back
// in milliseconds. Refuses, with a reason, anything malformed or over the
// animation limits.
AnimationDecodeResult decodeGif(std::span<const uint8_t> bytes);

// The first frame alone, for a GIF read as a still picture: the frames after it
// are not read, so their number and size do not matter.
AnimationDecodeResult decodeGifFirstFrame(std::span<const uint8_t> bytes);

} // namespace platform
