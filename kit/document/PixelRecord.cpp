/*
 * Converts a PixelMap into run-length form and back. The constructor sorts the entries into
 * reading order, finds their bounding box and numbers each pixel by its position in the box.
 * append turns those increasing numbers into runs of skipped and same-coloured pixels, and toMap
 * walks the runs to rebuild the points.
 */
#include "kit/document/PixelRecord.h"

#include <algorithm>
#include <limits>

namespace dotloom {

namespace {

uint32_t packed(const ColorComponents& c) {
    return uint32_t(c.red) << 24 | uint32_t(c.green) << 16 | uint32_t(c.blue) << 8 | c.opacity;
}

ColorComponents unpacked(uint32_t rgba) {
    return makeColor(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
}

} // namespace

PixelRecord::PixelRecord(const PixelMap& map) {
    if (map.empty()) return;
    std::vector<PixelMap::Entry> entries = map.entries();
    // Sorting by y then x makes the box indices strictly increasing, as append requires.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.point.y != b.point.y ? a.point.y < b.point.y : a.point.x < b.point.x;
    });
    left_ = entries.front().point.x;
    int64_t right = left_;
    for (const auto& entry : entries) {
        left_ = std::min(left_, entry.point.x);
        right = std::max(right, entry.point.x);
    }
    top_ = entries.front().point.y;
    width_ = right - left_ + 1;
    for (const auto& entry : entries)
        append(uint64_t(entry.point.y - top_) * uint64_t(width_) + uint64_t(entry.point.x - left_),
               packed(entry.color));
    count_ = entries.size();
    runs_.shrink_to_fit();
}

// Adds the pixel at `index` (in reading order within the box, past every pixel
// added before) to the last run when it continues it.
void PixelRecord::append(uint64_t index, uint32_t rgba) {
    uint64_t gap = index - end_;
    if (gap == 0 && !runs_.empty() && runs_.back().rgba == rgba &&
        runs_.back().length < std::numeric_limits<uint32_t>::max()) {
        ++runs_.back().length;
        ++end_;
        return;
    }
    constexpr uint64_t most = std::numeric_limits<uint32_t>::max();
    // A gap too large for one skip is split into empty runs, each carrying the largest skip.
    for (; gap > most; gap -= most)
        runs_.push_back({uint32_t(most), 0, 0});
    runs_.push_back({uint32_t(gap), 1, rgba});
    end_ = index + 1;
}

PixelMap PixelRecord::toMap() const {
    PixelMap map;
    map.reserve(count_);
    uint64_t index = 0;
    for (const Run& run : runs_) {
        // The index counts through skipped and painted pixels alike, and division and remainder by
        // the width turn it back into a point.
        index += run.skip;
        const ColorComponents color = unpacked(run.rgba);
        for (uint32_t i = 0; i < run.length; ++i, ++index)
            map.insert({left_ + int64_t(index % uint64_t(width_)),
                        top_ + int64_t(index / uint64_t(width_))},
                       color);
    }
    return map;
}

} // namespace dotloom
