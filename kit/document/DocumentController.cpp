#include "kit/document/DocumentController.h"

#include "kit/canvas/CanvasView.h"
#include "kit/palette/Palette.h"
#include "platform/ui/SelectionFeedbackGenerator.h"

#include <utility>

namespace dotloom {

DocumentController::DocumentController(std::weak_ptr<CanvasView> canvasView)
    : canvasView(std::move(canvasView)) {}

std::shared_ptr<DocumentController> DocumentController::make(std::weak_ptr<CanvasView> canvasView) {
    return std::make_shared<DocumentController>(std::move(canvasView));
}

void DocumentController::setContext(platform::BitmapContextRef context) {
    context_ = std::move(context);
    if (!context_) {
        contextDataManager_.reset();
        return;
    }
    context_->setAllowsAntialiasing(false);
    context_->setShouldAntialias(false);
    contextDataManager_.emplace(*context_);
    prepareRecord();
}

void DocumentController::setHoverPoint(std::optional<PixelPoint> point) {
    hoverPoint_ = point;
    if (auto delegate = editorDelegate.lock()) delegate->setHoverPoint(hoverPoint_);
}

void DocumentController::setTool(Tool tool) {
    Tool old = std::exchange(tool_, std::move(tool));
    if (!sameToolKind(old, tool_)) {
        platform::SelectionFeedbackGenerator().selectionChanged();
        previousTool = std::move(old);
    }
    if (auto canvas = this->canvas())
        canvas->toolSizeChanged(brushSize(tool_).value_or(PixelSize{1, 1}));
    if (auto delegate = toolDelegate.lock()) delegate->toolChanged(tool_);
}

void DocumentController::refresh() {
    // A headless host has no canvas; it still hears that the document changed.
    if (auto canvas = this->canvas(); canvas && context_) {
        if (auto delegate = canvas->canvasDelegate) delegate->canvasViewWillRefresh(*canvas);
        canvas->spriteView->setImage(context_->makeImage());
        if (auto delegate = canvas->canvasDelegate) delegate->canvasViewDidRefresh(*canvas);
    }
    if (auto delegate = editorDelegate.lock()) delegate->documentChanged();
}

void DocumentController::undo() {
    if (auto manager = undoManager.lock()) manager->undo();
    currentOperationPixelPoints.clear();
    refresh();
}

void DocumentController::redo() {
    if (auto manager = undoManager.lock()) manager->redo();
    currentOperationPixelPoints.clear();
    refresh();
}

void DocumentController::setColorComponents(ColorComponents colorComponents, PixelPoint at) {
    // Undo steps outlive a trim that shrinks the bitmap; their points may now lie
    // outside it, and must not reach the memory.
    if (!contextDataManager_ || at.x < 0 || at.y < 0 || at.x >= context_->width() ||
        at.y >= context_->height())
        return;
    prepareRecord();
    currentOperationPixelPoints.assign(at, contextDataManager_->colorComponents(at));
    contextDataManager_->setColorComponents(colorComponents, at);
}

void DocumentController::applyPixelChanges(const PixelMap& changes) {
    for (const auto& [point, color] : changes)
        setColorComponents(color, point);
    registerUndo([overwritten = currentOperationPixelPoints](DocumentController& controller) {
        controller.applyPixelChanges(overwritten);
    });
    if (auto delegate = editorDelegate.lock()) delegate->documentChanged();
    currentOperationPixelPoints.clear();
}

void DocumentController::registerUndo(std::function<void(DocumentController&)> action) {
    auto manager = undoManager.lock();
    if (!manager) return;
    manager->registerUndo([target = weakSelf(), action = std::move(action)] {
        if (auto controller = target.lock()) action(*controller);
    });
}

const Palette& DocumentController::effectivePalette() const {
    return palette ? *palette : *Palette::dl16();
}

} // namespace dotloom
