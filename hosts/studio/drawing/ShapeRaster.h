#pragma once

#include "hosts/studio/drawing/ShapeBox.h"
#include "kit/values/PixelPoint.h"

#include <vector>

namespace dotloom::drawing {

// The pixels of a rectangle filling `box`: its four sides once each, or every
// pixel of the box when `filled`. Rows top to bottom, each left to right.
std::vector<PixelPoint> rectanglePixels(const PixelBox& box, bool filled);

// The pixels of the ellipse that fits `box`: an 8-connected closed outline,
// symmetric about both middle lines of the box, touching each side of the box,
// with no L-shaped corner pixel the outline could do without (a box one pixel
// across gives a line). With `filled`, the outline and all it encloses. Rows top
// to bottom, each left to right.
std::vector<PixelPoint> ellipsePixels(const PixelBox& box, bool filled);

} // namespace dotloom::drawing
