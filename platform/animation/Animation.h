#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An animation as a value: frames of one size, each shown for its duration. The
// animated file formats (APNG here, GIF in platform/gif) write and read it.
namespace platform {

struct AnimationFrame {
    ImageRef image;
    int durationMs = 125;
};

struct Animation {
    std::vector<AnimationFrame> frames;

    int64_t width() const { return frames.empty() ? 0 : frames.front().image->width(); }
    int64_t height() const { return frames.empty() ? 0 : frames.front().image->height(); }
};

// Limits for writing (counted at the enlarged size) and for reading (at the file's
// canvas size): frames, and frames × width × height, which bounds the memory and
// time one animation may take.
inline constexpr int64_t animationMaxFrames = 1000;
inline constexpr int64_t animationMaxPixels = 64 * 1024 * 1024;
inline constexpr int animationMaxDurationMs = 65535;
inline constexpr int animationMaxScale = 20;

// What a writer produces: the file's bytes, or a one-line reason.
struct AnimationEncodeResult {
    std::vector<uint8_t> bytes;
    std::string error; // empty on success
};

// What a reader produces: the frames, or a one-line reason.
struct AnimationDecodeResult {
    std::optional<Animation> animation;
    std::string error;
};

// Why `animation` cannot be written at `scale`, or nothing when it can: no frames,
// frames of different sizes, a duration outside 0 to 65535 ms, a scale outside 1
// to 20, or more than the limits above once enlarged.
std::optional<std::string> animationProblem(const Animation& animation, int scale);

// `image` enlarged `scale` times with hard pixel edges (each pixel a square block).
ImageRef enlargedImage(const Image& image, int scale);

} // namespace platform
