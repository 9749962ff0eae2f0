#pragma once

#include "kit/values/PixelPoint.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Color.h"

namespace dotloom {

// Told about every brush dab, for a host that shows paint effects. `at` is the
// dab's anchor as the caller passed it, possibly off the bitmap.
class PaintParticlesDelegate {
  public:
    virtual ~PaintParticlesDelegate() = default;
    virtual void paintParticles(platform::BitmapContext& context, const platform::Color& color,
                                PixelPoint at) = 0;
};

} // namespace dotloom
