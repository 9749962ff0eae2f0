#pragma once

#include "kit/values/ColorComponents.h"

namespace dotloom {

// The picker's host: told about every colour the user taps.
class PaletteDelegate {
  public:
    virtual ~PaletteDelegate() = default;
    virtual void colorSelected(const ColorComponents& colorComponents) = 0;
};

} // namespace dotloom
