#pragma once

#include "kit/values/PixelPoint.h"

#include <vector>

namespace dotloom::drawing {

// The pixels of the line from `from` to `to`, both included, in drawing order:
// one pixel per step along the longer axis, each the nearest to the true line on
// the shorter one, so consecutive pixels touch (8-connected). The line from `to`
// to `from` is the same pixels in reverse: a tie is always settled from the same
// end, whichever way the line is drawn.
std::vector<PixelPoint> linePixels(PixelPoint from, PixelPoint to);

} // namespace dotloom::drawing
