#pragma once

#include "platform/graphics/Geometry.h"

#include <vector>

namespace platform {

// How the inside of a path is decided where it crosses itself.
enum class FillRule { winding, evenOdd };

// A path of straight lines made of sub-paths, each begun by `moveTo`. Filling
// treats every sub-path as closed.
class Path {
  public:
    void moveTo(Point point) {
        subpaths_.push_back({point});
        closed_ = false;
    }
    // A line from the current point; without one the line starts at `point`, and
    // after a close it starts at the closed sub-path's first point.
    void addLineTo(Point point) {
        if (subpaths_.empty()) {
            moveTo(point);
            return;
        }
        if (closed_) moveTo(subpaths_.back().front());
        subpaths_.back().push_back(point);
    }
    void closeSubpath() { closed_ = !subpaths_.empty(); }

    const std::vector<std::vector<Point>>& subpaths() const { return subpaths_; }
    bool isEmpty() const { return subpaths_.empty(); }

  private:
    std::vector<std::vector<Point>> subpaths_;
    bool closed_ = false;
};

} // namespace platform
