#pragma once

#include "kit/values/PixelPoint.h"

#include <cstdint>

namespace dotloom::drawing {

// A box of pixels, both corners included.
struct PixelBox {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t width() const { return right - left + 1; }
    int64_t height() const { return bottom - top + 1; }
    bool contains(PixelPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The box a shape drag gives: from the pixel pressed to the pixel under the
// pointer. `square` makes both sides the longer one, growing the way the drag
// went; `fromCentre` puts the pressed pixel in the middle.
PixelBox shapeBox(PixelPoint pressed, PixelPoint current, bool square, bool fromCentre);

// The end of a line from `from` towards `to` turned to the nearest multiple of
// 15°. The directions with whole pixel steps (1:0, 2:1, 1:1 and their turns)
// stand for 0°, 30°, 45°, 60° and 90°, so those lines repeat one exact pattern;
// 15° and 75° follow the true angle.
PixelPoint snapAngle(PixelPoint from, PixelPoint to);

} // namespace dotloom::drawing
