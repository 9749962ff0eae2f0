#include "kit/document/DocumentController.h"

namespace dotloom {

ColorComponents DocumentController::getColorComponents(PixelPoint at) const {
    // A touch beside the sprite arrives here unclamped: it reads as clear, which
    // the eyedropper ignores, and no memory outside the bitmap is read.
    if (!contextDataManager_ || at.x < 0 || at.y < 0 || at.x >= context_->width() ||
        at.y >= context_->height())
        return ColorComponents::clear;
    return contextDataManager_->colorComponents(at);
}

void DocumentController::eyedrop(PixelPoint at) {
    const ColorComponents color = getColorComponents(at);
    if (color.opacity != 255) return;
    if (auto delegate = editorDelegate.lock()) delegate->eyedropped(color, at);
}

} // namespace dotloom
