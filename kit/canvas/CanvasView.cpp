#include "kit/canvas/CanvasView.h"

#include "kit/document/DocumentController.h"

namespace dotloom {

CanvasView::CanvasView(platform::Rect frame) : platform::ScrollView(frame) {}

std::shared_ptr<CanvasView> CanvasView::make(platform::Rect frame) {
    auto canvas = std::make_shared<CanvasView>(frame);
    canvas->documentController = DocumentController::make(canvas);
    return canvas;
}

void CanvasView::setSpriteZoomScale(double scale) {
    spriteZoomScale_ = scale;
    toolSizeChanged(toolSizeCopy);
}

void CanvasView::setSpriteCopy(platform::ImageRef image) {
    spriteCopy_ = std::move(image);
    if (spriteCopy_) setContentSize({spriteCopy_->pointWidth(), spriteCopy_->pointHeight()});
}

void CanvasView::makeCheckerboard() {}

void CanvasView::toolSizeChanged(PixelSize size) {
    toolSizeCopy = size;
    // Bounds change about the centre, which the next hover update moves anyway.
    platform::Rect bounds = hoverView->bounds();
    bounds.size = {spriteZoomScale_ * double(size.width) + 0.05,
                   spriteZoomScale_ * double(size.height) + 0.05};
    hoverView->setBounds(bounds);
}

void CanvasView::zoomToFit() {}

} // namespace dotloom
