#pragma once

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dotloom {

// A picture kept for the history: its pixels as runs of one colour in reading
// order, or as they are when runs would take more room. Pixel art is mostly runs,
// so a step that keeps a whole frame usually costs a small part of it.
class PackedPicture {
  public:
    PackedPicture() = default;
    explicit PackedPicture(const platform::BitmapContext& context);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    // A new bitmap holding the picture; null when memory for it cannot be had.
    platform::BitmapContextRef unpack() const;
    // The memory it holds, for the history's budget.
    size_t bytes() const {
        return sizeof(*this) + runs_.capacity() * sizeof(Run) + raw_.capacity();
    }

  private:
    struct Run {
        uint32_t length = 0;
        uint32_t bgra = 0;
    };

    int64_t width_ = 0;
    int64_t height_ = 0;
    std::vector<Run> runs_;    // when packed
    std::vector<uint8_t> raw_; // otherwise: rows of 4 × width bytes
};

} // namespace dotloom
