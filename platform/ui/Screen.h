#pragma once

#include "platform/graphics/Geometry.h"

#include <cmath>

namespace platform {

// The device's display as code that has no window at hand sees it ("the main
// screen's scale"). Hosts set it to match what they render at.
class Screen {
  public:
    static Screen& main() {
        static Screen screen;
        return screen;
    }

    // Device pixels per point: 1, 2 or 3 on real devices.
    double scale() const { return scale_; }
    void setScale(double scale) {
        if (std::isfinite(scale) && scale > 0) scale_ = scale;
    }
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds) { bounds_ = bounds; }

  private:
    double scale_ = 2;
    Rect bounds_{0, 0, 390, 844};
};

} // namespace platform
