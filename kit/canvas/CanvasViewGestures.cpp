#include "kit/canvas/CanvasView.h"

#include "kit/document/DocumentController.h"

namespace dotloom {

void CanvasView::pencilInteractionDidTap(platform::PencilInteraction&) {
    DocumentController& document = *documentController;
    using Action = platform::PencilPreferredAction;
    switch (platform::PencilInteraction::preferredTapAction()) {
    case Action::showColorPalette:
        if (auto delegate = canvasDelegate) delegate->showColorPalette();
        break;
    case Action::switchPrevious:
        setTool(document.previousTool);
        break;
    case Action::switchEraser:
        // Toggles: the tool change keeps the replaced tool as the previous one.
        if (isTool<EraserTool>(tool()))
            setTool(document.previousTool);
        else
            setTool(document.eraserTool);
        break;
    default:
        break;
    }
}

void CanvasView::hoverGesture(platform::HoverGestureRecognizer& recognizer) {
    using State = platform::GestureRecognizer::State;
    switch (recognizer.state()) {
    case State::began:
    case State::changed:
        updateHoverView(makePixelPoint(recognizer.location(spriteView.get()), toolSizeCopy));
        break;
    case State::ended:
    case State::cancelled:
        // The hover point keeps its last pixel.
        hoverView->setHidden(true);
        break;
    default:
        break;
    }
}

// The document takes back an edit still in progress first (see undoGesture).
void CanvasView::doUndo() {
    documentController->undoGesture();
}

void CanvasView::doRedo() {
    documentController->redoGesture();
}

void CanvasView::doUndoForAltGesture() {
    if (twoFingerUndoEnabled && drawnPointsAreCancelable()) doUndo();
}

void CanvasView::doRedoForAltGesture() {
    if (twoFingerUndoEnabled && drawnPointsAreCancelable()) doRedo();
}

} // namespace dotloom
