#pragma once

#include "kit/values/PixelPoint.h"
#include "platform/animation/Animation.h"
#include "platform/graphics/BitmapContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dotloom {

// One frame's pixels. Its id is unique in the process and stays as frames move; the
// history marks the steps made on a frame with it.
struct Frame {
    uint64_t id = 0;
    platform::BitmapContextRef context;

    // A frame of its own id around `context`.
    static std::shared_ptr<Frame> make(platform::BitmapContextRef context);
    size_t bytes() const { return size_t(context->bytesPerRow() * context->height()); }
};

struct FrameEntry {
    std::shared_ptr<Frame> frame;
    int durationMs = 125;
};

// The sprite a person edits: an ordered list of frames of one size, each shown for
// its own duration, one of them current. A value: copies share the frames'
// pixels, so a history step keeps a whole list for the cost of its pointers. Each
// edit returns false, with nothing changed, when it cannot be done.
class Sprite {
  public:
    static constexpr int64_t maximumSide = 256;
    static constexpr size_t maximumFrames = 256;
    static constexpr int defaultFrameDuration = 125;
    static constexpr int minimumFrameDuration = 1;
    static constexpr int maximumFrameDuration = platform::animationMaxDurationMs;

    // One blank frame of width × height, each side 1…maximumSide.
    static std::optional<Sprite> blank(int64_t width, int64_t height);
    // Every frame of `animation` copied (each side 1…maximumSide, 1…maximumFrames
    // frames of one size; a duration outside 1…65535 reads as the default).
    static std::optional<Sprite> fromAnimation(const platform::Animation& animation);

    size_t frameCount() const { return entries_.size(); }
    size_t current() const { return current_; }
    const FrameEntry& entry(size_t index) const { return entries_[index]; }
    const std::shared_ptr<Frame>& currentFrame() const { return entries_[current_].frame; }
    PixelSize size() const;
    // Every frame at 1×, with its duration.
    platform::Animation animation() const;
    // The pixel memory of the frames that `other` does not hold.
    size_t bytesNotIn(const Sprite& other) const;

    // A blank frame after the current one, which it becomes.
    bool addFrame();
    // A copy of the current frame (pixels and duration) after it, which it becomes.
    bool duplicateFrame();
    // Removes the current frame, never the last one; the next frame (or the new
    // last) becomes current.
    bool deleteFrame();
    bool selectFrame(size_t index);
    // Moves the frame at `from` to `to`; the current frame stays the one it was.
    bool moveFrame(size_t from, size_t to);
    // The current frame's duration, minimumFrameDuration…maximumFrameDuration.
    bool setFrameDuration(int milliseconds);
    // The current frame's bitmap was replaced (a trim or turn gives a new one).
    void setCurrentContext(platform::BitmapContextRef context);
    // The position of the frame of `id`, if the sprite holds it.
    std::optional<size_t> indexOf(uint64_t id) const;

  private:
    bool canGrow() const { return entries_.size() < maximumFrames; }
    bool insertAfterCurrent(platform::BitmapContextRef context, int durationMs);

    std::vector<FrameEntry> entries_;
    size_t current_ = 0;
};

} // namespace dotloom
