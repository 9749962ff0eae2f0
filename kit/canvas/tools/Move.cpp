/*
 * The move tool snapshots the picture in `began` and keeps the drag origin on the canvas. Samples
 * and the end shift the snapshot by whole pixels measured from that origin.
 */
#include "kit/canvas/tools/Move.h"

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

namespace dotloom::tools {

void Move::began(const ToolTouch& touch) const {
    touch.canvas.setSpriteCopy(touch.document.context()->makeImage());
    touch.canvas.dragStartPoint = touch.location;
}

void Move::sample(const ToolTouch& touch) const {
    if (const auto& start = touch.canvas.dragStartPoint)
        touch.document.move(touch.pixelsFrom(*start));
}

TouchEnd Move::ended(const ToolTouch& touch) const {
    touch.document.currentOperationLastPixelPoint = touch.pixel;
    const auto& start = touch.canvas.dragStartPoint;
    // No origin means this tool's `began` never ran for the touch, so there is nothing to shift.
    if (!start) {
        if (touch.strokeInProgress()) touch.commitStroke();
        return TouchEnd::voided;
    }
    touch.document.finishMove(touch.pixelsFrom(*start));
    return TouchEnd::finished;
}

} // namespace dotloom::tools
