#pragma once

#include "platform/graphics/Path.h"

#include <cstdint>
#include <vector>

namespace platform {

// A run of pixels [x0, x1) of row y.
struct PixelSpan {
    int64_t y = 0;
    int64_t x0 = 0;
    int64_t x1 = 0;
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

// The pixels of a width × height grid that an aliased fill of `path` covers: those
// whose centres lie inside by `rule`. A centre exactly on a left or top edge
// counts as inside, on a right or bottom edge as outside, so two paths sharing an
// edge never both cover a pixel. Spans come row by row, left to right.
std::vector<PixelSpan> filledSpans(const Path& path, FillRule rule, int64_t width, int64_t height);

} // namespace platform
