#pragma once

#include "kit/values/PixelPoint.h"

#include <optional>
#include <vector>

namespace dotloom::drawing {

// Follows the pixels of a one-pixel stroke as they are drawn and names each
// L-shaped corner: a pixel whose neighbours before and after it in the stroke
// touch each other diagonally. Taking those back leaves diagonal runs one pixel
// wide. A corner, once taken back, is out of the stroke: the next decision joins
// the pixels around it.
class PixelPerfect {
  public:
    // The next pixel of the stroke; the earlier pixel it turns into a corner, if any.
    std::optional<PixelPoint> add(PixelPoint pixel);
    void reset() { tail_.clear(); }

  private:
    // The last two pixels kept, oldest first.
    std::vector<PixelPoint> tail_;
};

} // namespace dotloom::drawing
