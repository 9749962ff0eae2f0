#include "platform/foundation/UndoManager.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

RunLoop& UndoManager::runLoop() {
    return runLoop_ ? *runLoop_ : RunLoop::main();
}

void UndoManager::registerUndo(Action action) {
    if (undoing_ || redoing_) {
        // runGroup keeps one open group for the inverse actions.
        openGroups_.back().push_back(std::move(action));
        return;
    }
    if (openGroups_.empty()) {
        openGroups_.emplace_back();
        automaticGroupOpen_ = true;
        std::weak_ptr<int> alive = alive_;
        runLoop().atEndOfPass([this, alive] {
            if (!alive.expired() && automaticGroupOpen_) closeAllGroups();
        });
    }
    openGroups_.back().push_back(std::move(action));
    redoStack_.clear();
}

void UndoManager::beginUndoGrouping() {
    openGroups_.emplace_back();
}

void UndoManager::endUndoGrouping() {
    if (openGroups_.empty()) return;
    Group group = std::move(openGroups_.back());
    openGroups_.pop_back();
    if (openGroups_.empty()) {
        automaticGroupOpen_ = false;
        pushClosedGroup(std::move(group));
    } else {
        // A nested group is part of its parent.
        for (auto& action : group)
            openGroups_.back().push_back(std::move(action));
    }
}

void UndoManager::closeAllGroups() {
    while (!openGroups_.empty())
        endUndoGrouping();
}

void UndoManager::pushClosedGroup(Group group) {
    if (!group.empty()) undoStack_.push_back(std::move(group));
}

void UndoManager::runGroup(std::vector<Group>& from, bool& flag) {
    if (from.empty()) return;
    Group group = std::move(from.back());
    from.pop_back();
    flag = true;
    openGroups_.emplace_back();
    for (auto it = group.rbegin(); it != group.rend(); ++it)
        (*it)();
    Group inverse = std::move(openGroups_.back());
    openGroups_.pop_back();
    flag = false;
    if (inverse.empty()) return;
    // Undo's inverse is the next redo; redo's inverse goes back on the undo stack.
    (&from == &undoStack_ ? redoStack_ : undoStack_).push_back(std::move(inverse));
}

void UndoManager::undo() {
    if (undoing_ || redoing_) return;
    closeAllGroups();
    runGroup(undoStack_, undoing_);
}

void UndoManager::redo() {
    if (undoing_ || redoing_) return;
    closeAllGroups();
    runGroup(redoStack_, redoing_);
}

bool UndoManager::canUndo() const {
    if (!undoStack_.empty()) return true;
    for (const auto& g : openGroups_)
        if (!g.empty()) return true;
    return false;
}

bool UndoManager::canRedo() const {
    return !redoStack_.empty();
}

void UndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    openGroups_.clear();
    automaticGroupOpen_ = false;
}

} // namespace platform
