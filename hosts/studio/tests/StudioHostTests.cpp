#include "hosts/studio/StudioHost.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace dotloom {
namespace {

class StudioHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RunLoop::setMain(loop);
        host.start();
        loop->advance(0.2); // the canvas's first fit
    }
    void TearDown() override { platform::RunLoop::setMain(nullptr); }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    StudioHost host{{{320, 320}, 2, platform::Appearance::light, {8, 8}, "dl16"}};
};

TEST_F(StudioHostTest, StartsWithABlankSpriteAndPencil) {
    EXPECT_EQ(host.spriteSize(), (PixelSize{8, 8}));
    EXPECT_EQ(host.tool(), StudioTool::pencil);
    EXPECT_EQ(host.brushWidth(), 1);
    EXPECT_EQ(host.colorHex(), "000000FF");
    EXPECT_FALSE(host.canUndo());
}

} // namespace
} // namespace dotloom
