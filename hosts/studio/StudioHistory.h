#pragma once

#include "platform/foundation/UndoManager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dotloom {

// The Studio's history: the undo manager the kit's document registers its steps
// with, the Studio's own steps as named swaps, the frame each step was made on,
// and the memory budget past which the oldest steps are let go.
class StudioHistory {
  public:
    using Swap = platform::UndoManager::Action;

    explicit StudioHistory(size_t budgetBytes);
    ~StudioHistory();
    StudioHistory(const StudioHistory&) = delete;
    StudioHistory& operator=(const StudioHistory&) = delete;

    const std::shared_ptr<platform::UndoManager>& manager() const { return manager_; }

    // One step named `name` whose undo and redo both run `swap`, in a group of its
    // own even when the same pass registered something before it. `bytes` is what
    // it keeps alive.
    void registerSwap(const char* name, Swap swap, size_t bytes = 0);
    // Whatever is registered from now on was done on frame `id`.
    void markFrame(uint64_t id) { manager_->setGroupMark(id); }
    // Called with a step's frame just before undo or redo runs it.
    std::function<void(uint64_t frameId)> bringBackFrame;
    // Called each time the history gained, lost or moved a step.
    std::function<void()> changed;

    bool canUndo() const { return manager_->canUndo(); }
    bool canRedo() const { return manager_->canRedo(); }
    // Names of the undoable steps, oldest first, and of the redoable ones in the
    // order redo runs them.
    std::vector<std::string> undoNames() const { return manager_->undoActionNames(); }
    std::vector<std::string> redoNames() const { return manager_->redoActionNames(); }
    // Undoes or redoes (through `undoOne` and `redoOne`) until exactly entry + 1
    // steps of the whole list are done; -1 undoes everything, and an entry beyond
    // the list is held to it.
    void goTo(int64_t entry, const std::function<void()>& undoOne,
              const std::function<void()>& redoOne);
    // Steps let go for the budget since the history was last emptied.
    size_t stepsLetGo() const { return manager_->droppedStepCount(); }
    void clear() { manager_->removeAllActions(); }

  private:
    std::shared_ptr<platform::UndoManager> manager_;
};

} // namespace dotloom
