/*
 * Brush paints one dab per sample, in the tool colour or clear, across the footprint centred under
 * the touch. It records the stroke's first and last pixels, may fill the closed path on lift, and
 * commits the stroke as one step.
 */
#include "kit/canvas/tools/Brush.h"

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

namespace dotloom::tools {

void Brush::began(const ToolTouch& touch) const {
    touch.document.currentOperationFirstPixelPoint = touch.pixel;
}

void Brush::sample(const ToolTouch& touch) const {
    DocumentController& document = touch.document;
    const ColorComponents& ink =
        ink_ == Ink::clear ? ColorComponents::clear : document.toolColorComponents;
    document.brushPaint(ink, touch.footprint, touch.footprintSize);
}

TouchEnd Brush::ended(const ToolTouch& touch) const {
    touch.document.currentOperationLastPixelPoint = touch.pixel;
    // Only the tool-colour ink fills, and it does so before the commit.
    if (ink_ == Ink::toolColour && touch.canvas.shouldFillPaths) touch.document.fillDrawnPath();
    touch.commitStroke();
    return TouchEnd::finished;
}

} // namespace dotloom::tools
