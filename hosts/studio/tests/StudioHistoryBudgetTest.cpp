#include "hosts/studio/StudioHost.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace dotloom {
namespace {

class StudioHistoryBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RunLoop::setMain(loop);
        host.start();
        loop->advance(0.2);
    }
    void TearDown() override { platform::RunLoop::setMain(nullptr); }

    void tap(int64_t x, int64_t y) {
        const platform::Point at = host.windowPointOfPixel(x, y);
        for (auto phase : {platform::InputPhase::began, platform::InputPhase::ended}) {
            host.sendInput({nextId, platform::TouchKind::finger, phase, at, std::nullopt, 0, {}});
            loop->advance(1.0 / 120);
        }
        ++nextId;
        loop->advance(0.5);
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    // 64 x 64 frames of 16 KiB; room for about six of them in the history.
    StudioHost host{{{320, 320}, 2, platform::Appearance::light, {64, 64}, "dl16", 100 << 10}};
    int64_t nextId = 1;
};

// Whole-picture fills and whole-picture operations keep what changed, packed:
// a hundred of them on a 64 x 64 sprite fit in a few kilobytes.
TEST_F(StudioHistoryBudgetTest, StepsKeepOnlyWhatChangedPacked) {
    host.setTool(StudioTool::fill);
    for (int i = 0; i < 100; ++i) {
        host.setColor(i % 2 ? "F00" : "0F0");
        tap(0, 0);
        if (i % 10 == 0) host.perform(StudioCommand::clear);
    }
    EXPECT_EQ(host.undoNames().size(), 110u);
    EXPECT_EQ(host.historyStepsLetGo(), 0u);
    EXPECT_LT(host.undoManager()->memoryUsed(), 16u << 10);
    // Undoing all of it gives the blank sprite back.
    host.goToHistoryEntry(-1);
    EXPECT_EQ(host.spriteImage()->pixel(10, 10)[3], 0);
    host.goToHistoryEntry(109);
    EXPECT_EQ(host.spriteImage()->pixel(10, 10)[2], 255); // red, the last fill
}

// Frames made by steps count; past the budget the oldest steps are let go and
// everything still in the list undoes and redoes.
TEST_F(StudioHistoryBudgetTest, TheOldestStepsGoPastTheBudget) {
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(host.duplicateFrame());
        tap(i % 64, 1);
    }
    EXPECT_EQ(host.frameCount(), 21u);
    EXPECT_GT(host.historyStepsLetGo(), 0u);
    EXPECT_LE(host.undoManager()->memoryUsed(), size_t(100) << 10);
    const size_t kept = host.undoNames().size();
    EXPECT_EQ(kept + host.historyStepsLetGo(), 40u);
    host.goToHistoryEntry(-1);
    EXPECT_FALSE(host.canUndo());
    EXPECT_EQ(host.frameCount(), 21u - kept / 2);
    host.goToHistoryEntry(int64_t(kept) - 1);
    EXPECT_EQ(host.frameCount(), 21u);
    EXPECT_EQ(host.frameImage(20)->pixel(19, 1)[3], 255);
}

} // namespace
} // namespace dotloom
