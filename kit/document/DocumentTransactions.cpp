/*
 * Records pixel edits and whole-picture operations as undo steps on a weakly held undo manager.
 * Each pixel write goes through setColorComponents, which notes the colour it overwrites in
 * currentOperationPixelPoints. A commit packs that record into a step whose inverse writes the old
 * colours back, and that write registers the opposite step in turn. Move and clear register their
 * own inverses instead.
 */
#include "kit/document/DocumentController.h"

#include "kit/document/PixelRecord.h"

#include <memory>
#include <utility>

namespace dotloom {

// --- Steps -------------------------------------------------------------------------

void DocumentController::registerStep(const std::string& name, Inverse inverse, size_t bytes) {
    auto manager = undoManager.lock();
    if (!manager) return;
    manager->registerUndo(
        [target = weakSelf(), inverse = std::move(inverse)] {
            // The step holds the controller weakly, so a step that outlives the controller does
            // nothing.
            if (auto controller = target.lock()) inverse(*controller);
        },
        bytes);
    // The group an undo or redo registers keeps the name of the one it ran.
    if (!name.empty() && !manager->isUndoing() && !manager->isRedoing())
        manager->setActionName(name);
}

void DocumentController::setColorComponents(ColorComponents colorComponents, PixelPoint at) {
    // Undo steps outlive a trim that shrinks the bitmap; their points may now lie
    // outside it, and must not reach the memory.
    if (!contextDataManager_ || at.x < 0 || at.y < 0 || at.x >= context_->width() ||
        at.y >= context_->height())
        return;
    prepareRecord();
    // Notes the colour under the point before it is overwritten, so the record can restore it.
    currentOperationPixelPoints.assign(at, contextDataManager_->colorComponents(at));
    contextDataManager_->setColorComponents(colorComponents, at);
}

void DocumentController::applyPixelChanges(const PixelMap& changes) {
    for (const auto& [point, color] : changes)
        setColorComponents(color, point);
    // Each write above recorded the colour it replaced, so this registers the opposite step: a
    // redo after an undo, or an undo after a redo. The empty name leaves the group's name as it
    // is.
    registerRecordStep({});
    if (auto delegate = editorDelegate.lock()) delegate->documentChanged();
    currentOperationPixelPoints.clear();
}

// The record kept packed; undoing writes it back, which registers the redo.
void DocumentController::registerRecordStep(const std::string& name) {
    if (undoManager.expired()) return;
    auto record = std::make_shared<const PixelRecord>(currentOperationPixelPoints);
    const size_t bytes = record->bytes();
    registerStep(
        name,
        [record](DocumentController& controller) { controller.applyPixelChanges(record->toMap()); },
        bytes);
}

// --- Transactions --------------------------------------------------------------------

void DocumentController::beginTransaction(std::string name) {
    transactionName_ = std::move(name);
}

void DocumentController::commitTransaction() {
    // Packs the touch's record into one step under the transaction's name, then empties the record
    // and the name for the next transaction.
    registerRecordStep(transactionName_);
    if (auto delegate = editorDelegate.lock()) delegate->documentChanged();
    currentOperationPixelPoints.clear();
    transactionName_.clear();
}

void DocumentController::rollBackTransaction() {
    // Copied first, because each write below goes through setColorComponents, which changes
    // currentOperationPixelPoints while the loop would be reading it.
    const PixelMap record = currentOperationPixelPoints;
    for (const auto& [point, colour] : record)
        setColorComponents(colour, point);
    // The touch may still go on, under the same name.
    currentOperationPixelPoints.clear();
}

void DocumentController::abandonTransaction() {
    currentOperationPixelPoints.clear();
    transactionName_.clear();
}

// --- History -----------------------------------------------------------------------

void DocumentController::undo() {
    runHistory(HistoryDirection::undo, false);
    // Drops any leftover record so a later commit does not register it.
    currentOperationPixelPoints.clear();
    refresh();
}

void DocumentController::redo() {
    runHistory(HistoryDirection::redo, false);
    currentOperationPixelPoints.clear();
    refresh();
}

void DocumentController::undoGesture() {
    // An unfinished touch is written back first and not registered, so the history step acts only
    // on registered steps.
    rollBackTransaction();
    runHistory(HistoryDirection::undo, true);
    refresh();
}

void DocumentController::redoGesture() {
    rollBackTransaction();
    runHistory(HistoryDirection::redo, true);
    refresh();
}

void DocumentController::runHistory(HistoryDirection direction, bool takeOpenGroupBackFirst) {
    auto manager = undoManager.lock();
    if (!manager) return;
    // With a group still open, it is closed first. An undo then runs twice, first that group and
    // then the step before it, while a redo runs once.
    if (takeOpenGroupBackFirst && manager->groupingLevel() >= 1) {
        manager->endUndoGrouping();
        // Whatever this event cycle registered (a stroke that just ended) goes first.
        if (direction == HistoryDirection::undo) manager->undo();
    }
    if (direction == HistoryDirection::undo)
        manager->undo();
    else
        manager->redo();
}

// --- Operations whose steps are not a pixel record ------------------------------------

void DocumentController::finishMove(platform::Size deltaPoint) {
    move(deltaPoint);
    // The inverse moves back by the negated delta, so a move of (3, -2) registers (-3, 2).
    const platform::Size back{-deltaPoint.width, -deltaPoint.height};
    registerStep("Move", [back](DocumentController& controller) { controller.undoableMove(back); });
    if (auto delegate = editorDelegate.lock()) delegate->documentChanged();
}

void DocumentController::clearPicture() {
    if (!context_) return;
    const platform::ImageRef before = context_->makeImage();
    clear(*context_);
    registerStep(
        "Clear",
        [before](DocumentController& controller) {
            controller.restoreSnapshot(*before);
            // Restoring a snapshot records no pixels, so the inverse registers its own step that
            // clears again and serves as the redo.
            controller.registerStep({}, [](DocumentController& again) { again.clearPicture(); });
            controller.refresh();
        },
        size_t(before->bytes().size()));
    refresh();
}

} // namespace dotloom
