#pragma once

#include "platform/animation/Animation.h"

#include <span>

// WebM video with VP9 and an alpha channel (native builds only): libvpx encodes
// and decodes, libmatroska writes the container and libwebm's parser reads it.
// The alpha channel travels the usual way for VP9: a second VP9 stream, alpha as
// its brightness, in each block's additional data (block addition 1), with the
// track marked as having alpha.
namespace platform {

// Lossless keeps every opaque colour within the rounding of the YUV conversion
// and alpha exactly; `high` is lossy at a high quality, for a file that lossless
// makes too large.
enum class WebmQuality { lossless, high };

// A WebM of one VP9 video track with alpha, each frame shown for its duration
// (at least 1 ms); no audio.
AnimationEncodeResult encodeWebm(const Animation& animation,
                                 WebmQuality quality = WebmQuality::lossless);

struct WebmDecodeResult {
    std::optional<Animation> animation;
    std::string codec;      // the video track's codec id, "V_VP9" for VP9
    bool hasAlpha = false;  // the track is marked as having alpha
    bool hasAudio = false;  // any audio track
    int64_t durationMs = 0; // the segment's duration, or the frames' when absent
    std::string error;
};

// Reads a WebM whose first video track is VP9, compositing its alpha stream
// when there is one. Refuses, with a reason, anything malformed, over the
// animation limits, or in another codec (`codec` then names it).
WebmDecodeResult decodeWebm(std::span<const uint8_t> bytes);

} // namespace platform
