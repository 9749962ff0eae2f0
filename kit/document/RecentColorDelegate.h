#pragma once

#include "kit/values/ColorComponents.h"

namespace dotloom {

// Told about the colours the user paints with (clearly visible ones only).
class RecentColorDelegate {
  public:
    virtual ~RecentColorDelegate() = default;
    virtual void addRecentColor(const ColorComponents& colorComponents) = 0;
};

} // namespace dotloom
