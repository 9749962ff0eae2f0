#pragma once

#include "platform/animation/Animation.h"
#include "platform/graphics/Image.h"

#include <cstddef>
#include <vector>

namespace dotloom {

// The pictures of a drawing, one after each step of its history, and the
// animation made of them.
//
// Memory stays bounded: past maximumPictures pictures, or maximumBytes of pixels,
// every other picture is dropped (the first and the last always stay), so a long
// history keeps an evenly spaced record at a coarser step.
class StudioTimelapse {
  public:
    static constexpr size_t maximumPictures = 480;
    static constexpr size_t maximumBytes = 48u << 20;
    // The animation: each picture a frame of stepDurationMs, then the last picture
    // again for holdDurationMs; at most maximumFrames frames in all, the hold
    // included, picked evenly (first and last kept) from a longer record.
    static constexpr int stepDurationMs = 80;
    static constexpr int holdDurationMs = 1000;
    static constexpr size_t maximumFrames = 120;

    void record(platform::ImageRef picture);
    void clear();
    // Pictures a page kept (see restore in StudioHost's users); thinned as above.
    void restore(std::vector<platform::ImageRef> pictures);
    size_t size() const { return pictures_.size(); }
    const std::vector<platform::ImageRef>& pictures() const { return pictures_; }

    // Empty when nothing was recorded. Pictures of different sizes (after a trim, or
    // opening another size) are centred on a clear canvas as wide and as tall as the
    // largest.
    platform::Animation animation() const;
    // Every recorded picture, on that same canvas, at stepDurationMs: what a page
    // keeps to restore the record.
    platform::Animation keptAnimation() const;

  private:
    void thin();

    std::vector<platform::ImageRef> pictures_;
    size_t bytes_ = 0;
};

} // namespace dotloom
