/*
 * Dab carries out the four footprint inks. `began` and `ended` record the stroke's end pixels, and
 * each sample hands the footprint to the document's paint, highlight or shadow operation. `ended`
 * commits the whole stroke as one undo step.
 */
#include "kit/canvas/tools/Dab.h"

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

namespace dotloom::tools {

void Dab::began(const ToolTouch& touch) const {
    touch.document.currentOperationFirstPixelPoint = touch.pixel;
}

void Dab::sample(const ToolTouch& touch) const {
    DocumentController& document = touch.document;
    switch (ink_) {
    case Ink::paint:
        document.brushPaint(document.toolColorComponents, touch.footprint, touch.footprintSize);
        break;
    case Ink::erase:
        // Erasing paints clear through brushPaint, so it shares its clipping, symmetry and
        // checkered rules.
        document.brushPaint(ColorComponents::clear, touch.footprint, touch.footprintSize);
        break;
    case Ink::lighten:
        document.highlight(touch.footprint, touch.footprintSize);
        break;
    case Ink::darken:
        document.shadow(touch.footprint, touch.footprintSize);
        break;
    }
}

TouchEnd Dab::ended(const ToolTouch& touch) const {
    touch.document.currentOperationLastPixelPoint = touch.pixel;
    if (ink_ == Ink::paint && touch.canvas.shouldFillPaths) touch.document.fillDrawnPath();
    touch.commitStroke();
    return TouchEnd::finished;
}

} // namespace dotloom::tools
