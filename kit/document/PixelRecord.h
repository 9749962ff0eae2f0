#pragma once

#include "kit/document/PixelMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dotloom {

// What an undo step keeps of a pixel record: the same pixels and colours, packed
// for keeping. A whole-picture fill overwrites tens of thousands of pixels that
// mostly had one colour; as a PixelMap that costs some 40 bytes a pixel, here one
// run of a few bytes.
//
// The pixels are kept in reading order inside the smallest box that holds them,
// as runs: so many pixels left alone, then so many changed pixels of one colour.
// The points must be those of one bitmap (a box that fits in memory); colours keep
// their four channels exactly, and read back in sRGB, as the bitmap holds them.
class PixelRecord {
  public:
    PixelRecord() = default;
    explicit PixelRecord(const PixelMap& map);

    // The record as a map, in reading order.
    PixelMap toMap() const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The memory it holds, for the history's budget.
    size_t bytes() const { return sizeof(*this) + runs_.capacity() * sizeof(Run); }

  private:
    struct Run {
        uint32_t skip = 0;   // pixels left alone before the run
        uint32_t length = 0; // changed pixels of this colour
        uint32_t rgba = 0;
    };
    void append(uint64_t index, uint32_t rgba);

    int64_t left_ = 0;
    int64_t top_ = 0;
    int64_t width_ = 1;
    size_t count_ = 0;
    uint64_t end_ = 0; // the index just past the last run
    std::vector<Run> runs_;
};

} // namespace dotloom
