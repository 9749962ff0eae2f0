#include "hosts/studio/StudioHistory.h"

#include <algorithm>

namespace dotloom {

StudioHistory::StudioHistory(size_t budgetBytes)
    : manager_(std::make_shared<platform::UndoManager>()) {
    manager_->setMemoryBudget(budgetBytes);
    manager_->willRunGroup = [this](uint64_t frameId) {
        if (bringBackFrame) bringBackFrame(frameId);
    };
    manager_->didChangeHistory = [this] {
        if (changed) changed();
    };
}

StudioHistory::~StudioHistory() {
    // Steps may refer to their owners; none may run or outlive them from here.
    manager_->willRunGroup = nullptr;
    manager_->didChangeHistory = nullptr;
    manager_->removeAllActions();
}

void StudioHistory::registerSwap(const char* name, Swap swap, size_t bytes) {
    manager_->beginUndoGrouping();
    manager_->registerSwap(name, std::make_shared<Swap>(std::move(swap)), bytes);
    manager_->endUndoGrouping();
}

void StudioHistory::goTo(int64_t entry, const std::function<void()>& undoOne,
                         const std::function<void()>& redoOne) {
    const int64_t total = int64_t(manager_->undoCount() + manager_->redoCount());
    const int64_t target = std::clamp<int64_t>(entry + 1, 0, total);
    // Each undo removes one undoable step and each redo one redoable step, so
    // both loops end even where a step has no inverse.
    while (int64_t(manager_->undoCount()) > target)
        undoOne();
    while (int64_t(manager_->undoCount()) < target && manager_->canRedo())
        redoOne();
}

} // namespace dotloom
