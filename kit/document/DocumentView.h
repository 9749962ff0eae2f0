#pragma once

#include "kit/values/PixelPoint.h"
#include "platform/graphics/Image.h"

namespace dotloom {

// What a document controller asks of whatever shows it (the canvas, or a host's
// own view). The controller holds it weakly and works the same without one.
class DocumentView {
  public:
    virtual ~DocumentView() = default;
    // A fresh snapshot of the bitmap to put on screen.
    virtual void showDocumentImage(platform::ImageRef image) = 0;
    // The current tool's footprint in pixels.
    virtual void toolSizeChanged(PixelSize size) = 0;
    // The bitmap was replaced by one of another size (a trim): fit it anew.
    virtual void documentSizeChanged() = 0;
    // A move began from `snapshot`, the picture as it was.
    virtual void moveSnapshotTaken(const platform::Image& snapshot) = 0;
};

} // namespace dotloom
