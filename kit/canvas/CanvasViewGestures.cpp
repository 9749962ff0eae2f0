#include "kit/canvas/CanvasView.h"

#include "kit/document/DocumentController.h"
#include "platform/foundation/UndoManager.h"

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

// An operation still in progress when an undo or redo comes (its touch's end held
// back by a gesture still deciding) is taken back first: its pixels must not stay
// on the sprite with no step to undo them.
void CanvasView::doUndo() {
    DocumentController& document = *documentController;
    rollBackCurrentOperation();
    if (auto manager = document.undoManager.lock()) {
        // Whatever this event cycle registered (a stroke that just ended) goes first.
        if (manager->groupingLevel() >= 1) {
            manager->endUndoGrouping();
            manager->undo();
        }
        manager->undo();
    }
    document.refresh();
}

void CanvasView::doRedo() {
    DocumentController& document = *documentController;
    rollBackCurrentOperation();
    if (auto manager = document.undoManager.lock()) {
        if (manager->groupingLevel() >= 1) manager->endUndoGrouping();
        manager->redo();
    }
    document.refresh();
}

void CanvasView::doUndoForAltGesture() {
    if (twoFingerUndoEnabled && drawnPointsAreCancelable()) doUndo();
}

void CanvasView::doRedoForAltGesture() {
    if (twoFingerUndoEnabled && drawnPointsAreCancelable()) doRedo();
}

} // namespace dotloom
