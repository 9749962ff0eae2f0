/*
 * Checks whether an animation can be written at a given scale, and enlarges frames into
 * whole-pixel blocks. animationProblem tests the frame list, the scale, the count, each frame's
 * picture, size and duration, and then the enlarged totals against the PNG side limit and the
 * pixel budget. enlargedImage then builds the scaled pictures that the writer encodes.
 */
#include "platform/animation/Animation.h"

#include "platform/graphics/Png.h"

#include <cstring>

namespace platform {

namespace {

std::string sizeText(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

// Stops at the first failure it finds; frame numbers in the messages count from 1. Frame 1 sets
// the size that every other frame must match.
std::optional<std::string> animationProblem(const Animation& animation, int scale) {
    if (animation.frames.empty()) return "an animation needs at least one frame";
    if (scale < 1 || scale > animationMaxScale)
        return "scale " + std::to_string(scale) + " is outside 1 to " +
               std::to_string(animationMaxScale);
    const int64_t frames = int64_t(animation.frames.size());
    if (frames > animationMaxFrames)
        return std::to_string(frames) + " frames (limit " + std::to_string(animationMaxFrames) +
               ")";
    const int64_t width = animation.width(), height = animation.height();
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const AnimationFrame& frame = animation.frames[i];
        if (!frame.image) return "frame " + std::to_string(i + 1) + " has no picture";
        if (frame.image->width() != width || frame.image->height() != height)
            return "frame " + std::to_string(i + 1) + " is " +
                   sizeText(frame.image->width(), frame.image->height()) + ", frame 1 is " +
                   sizeText(width, height);
        if (frame.durationMs < 0 || frame.durationMs > animationMaxDurationMs)
            return "frame " + std::to_string(i + 1) + ": duration " +
                   std::to_string(frame.durationMs) + " ms is outside 0 to " +
                   std::to_string(animationMaxDurationMs);
    }
    // Sides are at most 16384 each, so these products stay far inside 64 bits.
    const int64_t pixels = frames * width * scale * height * scale;
    // For example, 10 frames of 32x32 at scale 4 give 128x128 sides and 10 × 128 × 128 = 163840
    // pixels, well under the budget.
    if (width * scale > pngMaxSide || height * scale > pngMaxSide || pixels > animationMaxPixels)
        return "animation too large: " + std::to_string(frames) + " frames of " +
               sizeText(width * scale, height * scale) + " (limit " +
               std::to_string(animationMaxPixels) + " pixels in all frames together)";
    return std::nullopt;
}

// At scale 1 the result is a new image holding a copy of the bytes. At larger scales each 4-byte
// source pixel becomes a scale × scale block, and rows are written top down.
ImageRef enlargedImage(const Image& image, int scale) {
    if (scale == 1)
        return Image::make(image.width(), image.height(),
                           {image.bytes().begin(), image.bytes().end()});
    const int64_t width = image.width() * scale, height = image.height() * scale;
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> out(rowBytes * size_t(height));
    for (int64_t y = 0; y < image.height(); ++y) {
        // One enlarged row, then copies of it for the rest of the block.
        uint8_t* row = out.data() + size_t(y * scale) * rowBytes;
        const uint8_t* source = image.pixel(0, y);
        for (int64_t x = 0; x < image.width(); ++x, source += 4)
            for (int i = 0; i < scale; ++i)
                std::memcpy(row + (x * scale + i) * 4, source, 4);
        for (int i = 1; i < scale; ++i)
            std::memcpy(row + size_t(i) * rowBytes, row, rowBytes);
    }
    return Image::make(width, height, std::move(out));
}

} // namespace platform
