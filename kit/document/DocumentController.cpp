/*
 * Construction and the small setters of the controller. Each setter updates state, then tells the
 * view or a delegate; these are reached through weak pointers, so an absent one is skipped.
 */
#include "kit/document/DocumentController.h"

#include "kit/palette/Palette.h"
#include "platform/ui/SelectionFeedbackGenerator.h"

#include <utility>

namespace dotloom {

DocumentController::DocumentController(std::weak_ptr<DocumentView> canvasView)
    : canvasView(std::move(canvasView)) {}

// Build through make: weak_from_this stays empty unless a shared_ptr owns the object.
std::shared_ptr<DocumentController>
DocumentController::make(std::weak_ptr<DocumentView> canvasView) {
    return std::make_shared<DocumentController>(std::move(canvasView));
}

void DocumentController::setContext(platform::BitmapContextRef context) {
    context_ = std::move(context);
    // Dropping the accessor makes painting and sampling, which check it, return early.
    if (!context_) {
        contextDataManager_.reset();
        return;
    }
    context_->setAllowsAntialiasing(false);
    context_->setShouldAntialias(false);
    // The accessor is rebuilt for the new bitmap, and prepareRecord then sizes the record's dense
    // area to its width and height.
    contextDataManager_.emplace(*context_);
    prepareRecord();
}

void DocumentController::setHoverPoint(std::optional<PixelPoint> point) {
    hoverPoint_ = point;
    if (auto delegate = editorDelegate.lock()) delegate->setHoverPoint(hoverPoint_);
}

void DocumentController::setTool(Tool tool) {
    Tool old = std::exchange(tool_, std::move(tool));
    // Only a change of kind fires the haptic and replaces previousTool, so a pencil of another
    // size keeps the earlier tool.
    if (!sameToolKind(old, tool_)) {
        platform::SelectionFeedbackGenerator().selectionChanged();
        previousTool = std::move(old);
    }
    // A tool with no brush size reports 1×1 to the view.
    if (auto view = this->view()) view->toolSizeChanged(brushSize(tool_).value_or(PixelSize{1, 1}));
    if (auto delegate = toolDelegate.lock()) delegate->toolChanged(tool_);
}

void DocumentController::setMoveSnapshot(platform::ImageRef snapshot) {
    moveSnapshot_ = std::move(snapshot);
    if (auto view = this->view(); view && moveSnapshot_) view->moveSnapshotTaken(*moveSnapshot_);
}

void DocumentController::refresh() {
    // A headless host has no view; it still hears that the document changed.
    if (auto view = this->view(); view && context_) view->showDocumentImage(context_->makeImage());
    if (auto delegate = editorDelegate.lock()) delegate->documentChanged();
}

const Palette& DocumentController::effectivePalette() const {
    return palette ? *palette : *Palette::dl16();
}

} // namespace dotloom
