/*
 * Records undo actions in groups and runs them back. Actions registered outside undo or redo go
 * into the innermost open group; when none is open, one is opened automatically and closed at the
 * end of the run loop's pass. Closed outermost groups go on undoStack_; undo and redo pop a group,
 * run its actions last first inside a fresh open group that collects the inverses they register,
 * and push that group on the other stack. used_ counts the bytes on both stacks, and
 * keepWithinBudget forgets old groups to stay under budget_.
 */
#include "platform/foundation/UndoManager.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

RunLoop& UndoManager::runLoop() {
    return runLoop_ ? *runLoop_ : RunLoop::main();
}

void UndoManager::registerUndo(Action action, size_t bytes) {
    // Inverse actions registered here also leave the redo stack untouched.
    if (undoing_ || redoing_) {
        // runGroup keeps one open group for the inverse actions.
        openGroups_.back().actions.push_back(std::move(action));
        openGroups_.back().bytes += bytes;
        return;
    }
    if (openGroups_.empty()) {
        openGroups_.push_back(Group{{}, {}, mark_});
        automaticGroupOpen_ = true;
        // The weak copy of alive_ lets the callback see that alive_ is gone before it touches
        // this; automaticGroupOpen_ stops it when the groups were already closed some other way.
        std::weak_ptr<int> alive = alive_;
        runLoop().atEndOfPass([this, alive] {
            if (!alive.expired() && automaticGroupOpen_) closeAllGroups();
        });
    }
    openGroups_.back().actions.push_back(std::move(action));
    openGroups_.back().bytes += bytes;
    // A new action makes the redo history unreachable, so its bytes leave used_.
    for (const auto& group : redoStack_)
        used_ -= group.bytes;
    redoStack_.clear();
}

void UndoManager::registerSwap(const std::string& name, std::shared_ptr<Action> swap,
                               size_t bytes) {
    // Only a fresh registration names the group; the re-registration made during undo or redo
    // keeps the name runGroup carried over.
    const bool naming = !name.empty() && !undoing_ && !redoing_;
    // The manager runs and drops its own actions, so `this` outlives them.
    registerUndo(
        [this, swap, bytes] {
            (*swap)();
            // Running the swap registers the same swap again, so undoing a swap yields a redo that
            // runs it once more, and so on back and forth.
            registerSwap({}, swap, bytes);
        },
        bytes);
    if (naming) setActionName(name);
}

void UndoManager::beginUndoGrouping() {
    openGroups_.push_back(Group{{}, {}, mark_});
}

void UndoManager::endUndoGrouping() {
    if (openGroups_.empty()) return;
    Group group = std::move(openGroups_.back());
    openGroups_.pop_back();
    // Only closing the outermost group ends the automatic group and records a step of history.
    if (openGroups_.empty()) {
        automaticGroupOpen_ = false;
        pushClosedGroup(std::move(group));
    } else {
        // A nested group is part of its parent.
        Group& parent = openGroups_.back();
        for (auto& action : group.actions)
            parent.actions.push_back(std::move(action));
        parent.bytes += group.bytes;
        // The parent's own name wins; an unnamed parent takes the inner group's.
        if (parent.name.empty()) parent.name = std::move(group.name);
    }
}

void UndoManager::closeAllGroups() {
    while (!openGroups_.empty())
        endUndoGrouping();
}

void UndoManager::pushClosedGroup(Group group) {
    // An empty group adds no step of history and fires no didChangeHistory.
    if (group.actions.empty()) return;
    used_ += group.bytes;
    undoStack_.push_back(std::move(group));
    keepWithinBudget();
    if (didChangeHistory) didChangeHistory();
}

void UndoManager::setMemoryBudget(size_t bytes) {
    budget_ = bytes;
    keepWithinBudget();
}

void UndoManager::keepWithinBudget() {
    // At least one group is always kept, even one alone over budget. Example: budget 100, undo
    // groups of 60 and 50 bytes, no redo: used is 110, so the 60-byte group is forgotten and 50
    // remains.
    while (used_ > budget_ && undoStack_.size() + redoStack_.size() > 1) {
        // The oldest undo goes first while more than one is left; with a single undo and some
        // redo, the redo farthest from the present goes instead, and only undo drops count in
        // dropped_.
        if (undoStack_.size() > 1 || (redoStack_.empty() && !undoStack_.empty())) {
            forget(undoStack_, 0);
            ++dropped_;
        } else {
            forget(redoStack_, 0); // the farthest redo
        }
    }
}

void UndoManager::forget(std::vector<Group>& stack, size_t index) {
    used_ -= stack[index].bytes;
    stack.erase(stack.begin() + std::ptrdiff_t(index));
}

void UndoManager::runGroup(std::vector<Group>& from, bool& flag) {
    if (from.empty()) return;
    Group group = std::move(from.back());
    from.pop_back();
    used_ -= group.bytes;
    flag = true;
    // The inverse group takes the name and mark of the group being run, so the step keeps its name
    // on the other stack.
    openGroups_.push_back(Group{{}, group.name, group.mark});
    if (willRunGroup) willRunGroup(group.mark);
    // The last registered action runs first, reversing the changes in order.
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
        (*it)();
    Group inverse = std::move(openGroups_.back());
    openGroups_.pop_back();
    flag = false;
    // Undo's inverse is the next redo; redo's inverse goes back on the undo stack.
    if (!inverse.actions.empty()) {
        used_ += inverse.bytes;
        (&from == &undoStack_ ? redoStack_ : undoStack_).push_back(std::move(inverse));
        keepWithinBudget();
    }
    if (didChangeHistory) didChangeHistory();
}

void UndoManager::undo() {
    // Refused while a group runs, so an action cannot start another undo or redo.
    if (undoing_ || redoing_) return;
    // Pending open groups close first, so the change just made is the one undone.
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
        if (!g.actions.empty()) return true;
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
    used_ = 0;
    dropped_ = 0;
}

void UndoManager::setActionName(std::string name) {
    // front is the outermost open group, the one that will reach the undo stack.
    if (!openGroups_.empty())
        openGroups_.front().name = std::move(name);
    else if (!undoStack_.empty())
        undoStack_.back().name = std::move(name);
}

std::vector<std::string> UndoManager::undoActionNames() const {
    std::vector<std::string> names;
    for (const auto& group : undoStack_)
        names.push_back(group.name);
    // Undo closes the open groups first, so a non-empty one is the next undo.
    bool pending = false;
    for (const auto& g : openGroups_)
        pending = pending || !g.actions.empty();
    // Left out during undo or redo, when the open group holds inverse actions rather than a
    // pending step.
    if (pending && !undoing_ && !redoing_) names.push_back(openGroups_.front().name);
    return names;
}

std::vector<std::string> UndoManager::redoActionNames() const {
    std::vector<std::string> names;
    // Farthest first, so the next redo is last, as the next undo is last in undoActionNames.
    for (auto it = redoStack_.rbegin(); it != redoStack_.rend(); ++it)
        names.push_back(it->name);
    return names;
}

std::string UndoManager::undoActionName() const {
    auto names = undoActionNames();
    return names.empty() ? std::string() : names.back();
}

std::string UndoManager::redoActionName() const {
    return redoStack_.empty() ? std::string() : redoStack_.back().name;
}

} // namespace platform
