#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RunLoop;

// Undo and redo stacks of groups of actions.
//
// Grouping: the first registration outside any group opens an automatic group,
// closed at the end of the run loop's current pass, so everything one event
// registers is undone together. Explicit begin/end grouping nests inside it.
// Undo and redo run a whole group, its actions in reverse order of registration.
// Registrations made while undoing form the redo group, those made while redoing
// the next undo group; any other registration clears the redo stack.
//
// Names: a group carries the name a person reads in a history ("Pencil", "Trim").
// setActionName names the outermost open group, or the last closed one when none
// is open; the group that undo or redo registers keeps the name of the one it ran.
class UndoManager {
  public:
    using Action = std::function<void()>;

    // `runLoop` closes the automatic groups; null means RunLoop::main().
    explicit UndoManager(RunLoop* runLoop = nullptr) : runLoop_(runLoop) {}

    // `bytes` is what the action keeps alive (pictures, pixel records), counted
    // against the memory budget.
    void registerUndo(Action action, size_t bytes = 0);
    // A step that undoes by swapping: `swap` exchanges the present state with the
    // one it keeps, so running it again redoes. Undo and redo run it and register it
    // once more, in the other direction. `name` labels the step (not while undoing or
    // redoing, where the group keeps the name of the one it ran).
    void registerSwap(const std::string& name, std::shared_ptr<Action> swap, size_t bytes = 0);

    int groupingLevel() const { return static_cast<int>(openGroups_.size()); }
    void beginUndoGrouping();
    void endUndoGrouping(); // ignored when no group is open

    // Both close any open groups first, so a call from inside a group is safe.
    void undo();
    void redo();

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }
    size_t undoCount() const { return undoStack_.size(); }
    size_t redoCount() const { return redoStack_.size(); }
    void removeAllActions();

    // Memory: past `budget` bytes of kept state, the oldest undoable steps are let
    // go (then the farthest redoable ones), always leaving the newest step. The
    // default keeps everything.
    void setMemoryBudget(size_t bytes);
    size_t memoryBudget() const { return budget_; }
    size_t memoryUsed() const { return used_; }
    // Undoable steps let go for the budget since the history was last emptied.
    size_t droppedStepCount() const { return dropped_; }

    void setActionName(std::string name);
    // The name of the group the next undo (redo) runs; empty when there is none.
    std::string undoActionName() const;
    std::string redoActionName() const;
    // Every undoable group's name, oldest first (the last is undoActionName), and every
    // redoable group's name in the order redo would run them (the first is redoActionName).
    std::vector<std::string> undoActionNames() const;
    std::vector<std::string> redoActionNames() const;

    // Marks: a host that edits one of several pictures says which one a group
    // belongs to. A group takes the mark set when it opens; the group that undo or
    // redo registers keeps the mark of the one it ran.
    void setGroupMark(uint64_t mark) { mark_ = mark; }
    uint64_t groupMark() const { return mark_; }
    // Called with a group's mark just before undo or redo runs its actions, so the
    // host can bring that picture back first. It must register nothing.
    std::function<void(uint64_t mark)> willRunGroup;
    // Called after a group was closed onto the undo stack and after undo or redo
    // ran one: each time the history gained, lost or moved a step.
    std::function<void()> didChangeHistory;

  private:
    struct Group {
        std::vector<Action> actions;
        std::string name;
        uint64_t mark = 0;
        size_t bytes = 0;
    };

    void closeAllGroups();
    void pushClosedGroup(Group group);
    void runGroup(std::vector<Group>& from, bool& flag);
    void keepWithinBudget();
    void forget(std::vector<Group>& stack, size_t index);
    RunLoop& runLoop();

    RunLoop* runLoop_;
    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    std::vector<Group> openGroups_;
    uint64_t mark_ = 0;
    size_t budget_ = std::numeric_limits<size_t>::max();
    size_t used_ = 0; // bytes of the closed groups on both stacks
    size_t dropped_ = 0;
    bool automaticGroupOpen_ = false;
    bool undoing_ = false;
    bool redoing_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace platform
