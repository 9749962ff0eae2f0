/*
 * Keeps a bitmap compactly for the history: its pixels are run-length encoded in reading order,
 * or, when the runs would be no smaller, kept as tightly packed rows. unpack rebuilds a new bitmap
 * from whichever form was kept.
 */
#include "hosts/studio/PackedPicture.h"

#include <cstring>
#include <limits>

namespace dotloom {

PackedPicture::PackedPicture(const platform::BitmapContext& context)
    : width_(context.width()), height_(context.height()) {
    // Packed rows drop the context's row padding: 4 bytes per pixel times width.
    const size_t rowBytes = size_t(width_) * 4;
    const size_t rawBytes = rowBytes * size_t(height_);
    for (int64_t y = 0; y < height_; ++y) {
        const uint8_t* row = context.data() + y * context.bytesPerRow();
        for (int64_t x = 0; x < width_; ++x) {
            uint32_t bgra;
            std::memcpy(&bgra, row + x * 4, 4);
            // Runs continue across row ends. A run stops growing at the uint32 maximum, and the
            // next equal pixel starts a new run.
            if (!runs_.empty() && runs_.back().bgra == bgra &&
                runs_.back().length < std::numeric_limits<uint32_t>::max())
                ++runs_.back().length;
            else
                runs_.push_back({1, bgra});
        }
        // Past the size of the pixels themselves, runs are no saving.
        if (runs_.size() * sizeof(Run) >= rawBytes) break;
    }
    // Each Run is two 32-bit fields, 8 bytes. An 8 × 8 picture is 256 raw bytes, so 32 or more
    // runs switch to raw rows.
    if (runs_.size() * sizeof(Run) < rawBytes) {
        runs_.shrink_to_fit();
        return;
    }
    std::vector<Run>().swap(runs_); // gives the memory back too
    raw_.resize(rawBytes);
    for (int64_t y = 0; y < height_; ++y)
        std::memcpy(raw_.data() + size_t(y) * rowBytes, context.data() + y * context.bytesPerRow(),
                    rowBytes);
}

platform::BitmapContextRef PackedPicture::unpack() const {
    auto context = platform::BitmapContext::make(width_, height_);
    if (!context) return nullptr;
    const size_t rowBytes = size_t(width_) * 4;
    if (!raw_.empty()) {
        for (int64_t y = 0; y < height_; ++y)
            std::memcpy(context->data() + y * context->bytesPerRow(),
                        raw_.data() + size_t(y) * rowBytes, rowBytes);
        return context;
    }
    int64_t x = 0, y = 0;
    for (const Run& run : runs_) {
        for (uint32_t i = 0; i < run.length; ++i) {
            // Each pixel is written at the context's own row stride, not at width × 4.
            std::memcpy(context->data() + y * context->bytesPerRow() + x * 4, &run.bgra, 4);
            // Wraps to the next row at the width, mirroring the encoding's reading order.
            if (++x == width_) x = 0, ++y;
        }
    }
    return context;
}

} // namespace dotloom
