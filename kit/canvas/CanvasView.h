#pragma once

#include "kit/canvas/CanvasViewDelegate.h"
#include "kit/values/PixelPoint.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <memory>

namespace dotloom {

class DocumentController;

// The zoomable canvas that shows a document's sprite over a checkerboard. It owns
// its document controller, which refers back to it weakly.
class CanvasView : public platform::ScrollView {
  public:
    static constexpr double defaultMinimumZoomScale = 1.0;
    static constexpr double defaultMaximumZoomScale = 32.0;

    explicit CanvasView(platform::Rect frame = {});

    // A canvas with a document controller bound to it.
    static std::shared_ptr<CanvasView> make(platform::Rect frame = {});

    std::shared_ptr<DocumentController> documentController;
    std::shared_ptr<CanvasViewDelegate> canvasDelegate;
    std::shared_ptr<platform::ImageView> checkerboardView = platform::ImageView::make();
    std::shared_ptr<platform::ImageView> spriteView = platform::ImageView::make();
    std::shared_ptr<platform::View> hoverView = platform::View::make();
    PixelSize toolSizeCopy{1, 1};

    // Content points per sprite pixel.
    double spriteZoomScale() const { return spriteZoomScale_; }
    virtual void setSpriteZoomScale(double scale);

    // The picture as it was when a move began; the content takes its size.
    const platform::ImageRef& spriteCopy() const { return spriteCopy_; }
    virtual void setSpriteCopy(platform::ImageRef image);

    // Rebuilds the checkerboard behind the sprite for the bitmap's present size.
    virtual void makeCheckerboard();
    // Remembers the tool's footprint and sizes the hover square to it.
    virtual void toolSizeChanged(PixelSize size);
    // Zooms so the whole sprite fits the visible area.
    virtual void zoomToFit();

  private:
    double spriteZoomScale_ = 2.0;
    platform::ImageRef spriteCopy_;
};

using CanvasViewRef = std::shared_ptr<CanvasView>;

} // namespace dotloom
