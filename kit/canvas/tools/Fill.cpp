/*
 * The paint bucket does all its work in `ended`: it records the last pixel, fills from the touched
 * pixel up to the canvas's limit, commits the step, then refreshes.
 */
#include "kit/canvas/tools/Fill.h"

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

namespace dotloom::tools {

TouchEnd Fill::ended(const ToolTouch& touch) const {
    DocumentController& document = touch.document;
    document.currentOperationLastPixelPoint = touch.pixel;
    document.fill(touch.pixel, touch.canvas.fillLimit);
    touch.commitStroke();
    // No sample showed anything yet.
    document.refresh();
    return TouchEnd::finished;
}

} // namespace dotloom::tools
