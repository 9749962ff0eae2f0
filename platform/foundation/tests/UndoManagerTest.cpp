#include "platform/foundation/UndoManager.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <string>

using platform::ManualClock;
using platform::RunLoop;
using platform::UndoManager;

namespace {

// A value whose every change registers the inverse change, as document steps do.
struct Counter {
    UndoManager& undo;
    int value = 0;
    std::string log;
    void set(int v) {
        const int old = value;
        undo.registerUndo([this, old] { set(old); });
        log += std::to_string(old) + ">" + std::to_string(v) + " ";
        value = v;
    }
};

struct UndoFixture : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RunLoop loop{clock};
    UndoManager undo{&loop};
    Counter counter{undo, 0, {}};
};

} // namespace

TEST_F(UndoFixture, OnePassIsOneGroupUndoneInReverseOrder) {
    loop.perform([&] {
        counter.set(1);
        counter.set(2);
        EXPECT_EQ(undo.groupingLevel(), 1);
    });
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoCount(), 1u);
    counter.log.clear();
    loop.perform([&] { undo.undo(); });
    EXPECT_EQ(counter.value, 0);
    EXPECT_EQ(counter.log, "2>1 1>0 "); // last registered runs first
    loop.perform([&] { undo.redo(); });
    EXPECT_EQ(counter.value, 2);
}

TEST_F(UndoFixture, UndoRegistersRedoAndAFreshStepClearsRedo) {
    loop.perform([&] { counter.set(1); });
    loop.perform([&] { counter.set(2); });
    loop.perform([&] { undo.undo(); });
    EXPECT_EQ(counter.value, 1);
    EXPECT_TRUE(undo.canRedo());
    loop.perform([&] { undo.redo(); });
    EXPECT_EQ(counter.value, 2);
    EXPECT_EQ(undo.undoCount(), 2u); // redo's inverse went back to undo without clearing
    loop.perform([&] { undo.undo(); });
    loop.perform([&] { counter.set(7); });
    EXPECT_FALSE(undo.canRedo());
    loop.perform([&] { undo.undo(); });
    EXPECT_EQ(counter.value, 1);
}

TEST_F(UndoFixture, ExplicitGroupsNestAndUndoInsideAGroupIsSafe) {
    undo.beginUndoGrouping();
    counter.set(1);
    undo.beginUndoGrouping();
    counter.set(2);
    EXPECT_EQ(undo.groupingLevel(), 2);
    undo.endUndoGrouping();
    counter.set(3);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoCount(), 1u);
    undo.endUndoGrouping(); // unbalanced end is ignored

    loop.perform([&] {
        counter.set(4);
        undo.undo(); // closes the open group, then undoes it
    });
    EXPECT_EQ(counter.value, 3);
    loop.perform([&] { undo.undo(); });
    EXPECT_EQ(counter.value, 0);
    loop.perform([&] { undo.undo(); }); // empty stack: nothing happens
    EXPECT_EQ(counter.value, 0);
}

TEST_F(UndoFixture, NamesFollowTheirGroupsThroughUndoAndRedo) {
    using Names = std::vector<std::string>;
    loop.perform([&] {
        counter.set(1);
        undo.setActionName("One");
        EXPECT_EQ(undo.undoActionName(), "One"); // the open group is the next undo
    });
    loop.perform([&] {
        undo.beginUndoGrouping();
        counter.set(2);
        undo.beginUndoGrouping();
        undo.setActionName("Two"); // a nested name names the whole step
        counter.set(3);
        undo.endUndoGrouping();
        undo.endUndoGrouping();
    });
    loop.perform([&] { counter.set(4); });
    undo.setActionName("Four"); // no group open: names the last closed one
    EXPECT_EQ(undo.undoActionNames(), (Names{"One", "Two", "Four"}));
    EXPECT_EQ(undo.redoActionName(), "");

    loop.perform([&] { undo.undo(); });
    loop.perform([&] { undo.undo(); });
    EXPECT_EQ(undo.undoActionNames(), (Names{"One"}));
    EXPECT_EQ(undo.redoActionNames(), (Names{"Two", "Four"}));
    EXPECT_EQ(undo.redoActionName(), "Two");
    loop.perform([&] { undo.redo(); });
    EXPECT_EQ(undo.undoActionName(), "Two");
    EXPECT_EQ(undo.redoActionNames(), (Names{"Four"}));
    EXPECT_EQ(counter.value, 3);
}

// A group keeps the mark set when it opened, through undo and redo; the host hears
// of it before the group's actions run, and of every change of the history after.
TEST_F(UndoFixture, MarksTravelWithTheirGroupsAndComeBeforeTheActions) {
    std::string heard;
    undo.willRunGroup = [&](uint64_t mark) {
        heard += "mark" + std::to_string(mark) + "@" + std::to_string(counter.value) + " ";
    };
    undo.didChangeHistory = [&] { heard += "changed "; };
    undo.setGroupMark(1);
    loop.perform([&] {
        counter.set(1);
        undo.setGroupMark(2); // too late for the open group
        counter.set(2);
    });
    loop.perform([&] {
        undo.beginUndoGrouping();
        counter.set(3);
        undo.endUndoGrouping();
    });
    undo.setGroupMark(9);
    EXPECT_EQ(heard, "changed changed ");
    heard.clear();
    loop.perform([&] { undo.undo(); });
    loop.perform([&] { undo.undo(); });
    loop.perform([&] { undo.redo(); });
    loop.perform([&] { undo.redo(); });
    EXPECT_EQ(heard, "mark2@3 changed mark1@2 changed mark1@0 changed mark2@2 changed ");
    EXPECT_EQ(counter.value, 3);
}

TEST(RunLoop, TimersFireInDueOrderOnTheManualClock) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop loop(clock);
    std::string order;
    loop.dispatchAfter(0.2, [&] { order += "b"; });
    loop.dispatchAfter(0.1, [&] { order += "a"; });
    int ticks = 0;
    auto timer = loop.scheduleTimer(0.05, true, [&](platform::Timer& t) {
        if (++ticks == 3) t.invalidate();
    });
    loop.advance(0.09);
    EXPECT_EQ(order, "");
    loop.advance(0.01);
    EXPECT_EQ(order, "a");
    loop.advance(1.0);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(loop.hasPendingTimers());
    EXPECT_DOUBLE_EQ(clock->now(), 1.1);
}

TEST(RunLoop, WorkScheduledFromATimerWaitsForItsOwnTime) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop loop(clock);
    double firedAt = -1;
    loop.dispatchAfter(0.1, [&] { loop.dispatchAfter(0.1, [&] { firedAt = clock->now(); }); });
    loop.advance(0.15);
    EXPECT_EQ(firedAt, -1);
    loop.advance(0.1);
    EXPECT_DOUBLE_EQ(firedAt, 0.2);
}

// A swap step undoes and redoes by running one action that exchanges two states.
TEST_F(UndoFixture, SwapStepsUndoAndRedoByOneAction) {
    int value = 1;
    auto kept = std::make_shared<int>(0);
    loop.perform([&] {
        value = 5;
        *kept = 1;
        undo.registerSwap("Five", std::make_shared<UndoManager::Action>(
                                      [&value, kept] { std::swap(value, *kept); }));
    });
    EXPECT_EQ(undo.undoActionNames(), std::vector<std::string>{"Five"});
    undo.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(undo.redoActionName(), "Five");
    undo.redo();
    EXPECT_EQ(value, 5);
    undo.undo();
    undo.redo();
    EXPECT_EQ(value, 5);
    EXPECT_EQ(undo.undoActionNames(), std::vector<std::string>{"Five"});
}

// Past the budget the oldest steps go, never the newest; undo and redo keep the
// count of what the steps hold.
TEST_F(UndoFixture, TheBudgetLetsTheOldestStepsGo) {
    undo.setMemoryBudget(100);
    for (int i = 1; i <= 5; ++i) {
        loop.perform([&] {
            undo.registerUndo([this, i] { counter.log += "u" + std::to_string(i) + " "; }, 40);
            undo.setActionName("Step " + std::to_string(i));
        });
    }
    EXPECT_EQ(undo.undoActionNames(), (std::vector<std::string>{"Step 4", "Step 5"}));
    EXPECT_EQ(undo.droppedStepCount(), 3u);
    EXPECT_EQ(undo.memoryUsed(), 80u);
    undo.undo();
    EXPECT_EQ(counter.log, "u5 ");
    EXPECT_EQ(undo.memoryUsed(), 40u); // the undone action registered nothing back

    // A single step larger than the budget stays, as the one step there is.
    loop.perform([&] { undo.registerUndo([] {}, 500); });
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.droppedStepCount(), 4u);
    undo.removeAllActions();
    EXPECT_EQ(undo.memoryUsed(), 0u);
    EXPECT_EQ(undo.droppedStepCount(), 0u);
}
