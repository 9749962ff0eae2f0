#pragma once

#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"

#include <optional>

namespace dotloom {

// The host's view of the document: where the pointer hovers, colours sampled with
// the eyedropper, and every change of the picture.
class EditorDelegate {
  public:
    virtual ~EditorDelegate() = default;
    virtual std::optional<PixelPoint> hoverPoint() const = 0;
    virtual void setHoverPoint(std::optional<PixelPoint> point) = 0;
    // `colorComponents` is always fully opaque.
    virtual void eyedropped(const ColorComponents& colorComponents, PixelPoint at) = 0;
    virtual void documentChanged() = 0;
};

} // namespace dotloom
