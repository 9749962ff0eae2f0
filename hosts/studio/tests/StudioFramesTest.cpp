#include "hosts/studio/StudioHost.h"
#include "hosts/studio/StudioTimelapse.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dotloom {
namespace {

using Rows = std::vector<std::string>;

// A 4 × 2 sprite whose frames are read as their top rows ("#..." = only pixel 0
// painted), driven by a small script of Studio calls and canvas touches.
class StudioFramesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RunLoop::setMain(loop);
        host.start();
        loop->advance(0.2);
    }
    void TearDown() override { platform::RunLoop::setMain(nullptr); }

    void touch(std::initializer_list<platform::Point> fingers) {
        for (auto phase : {platform::InputPhase::began, platform::InputPhase::ended}) {
            int64_t id = nextId;
            for (const auto& at : fingers)
                host.sendInput({id++, platform::TouchKind::finger, phase, at, std::nullopt, 0, {}});
            loop->advance(1.0 / 120);
        }
        nextId += int64_t(fingers.size());
        loop->advance(0.5);
    }

    // Words: tap X, add, dup, del, next, prev, sel I, move A B, dur MS, undo, redo,
    // fingerUndo (the canvas's two-finger tap), history I. Each must succeed.
    void play(const std::string& script) {
        std::istringstream words(script);
        std::string w;
        while (words >> w) {
            int64_t a = 0, b = 0;
            bool done = true;
            if (w == "tap") {
                words >> a;
                touch({host.windowPointOfPixel(a, 0)});
            } else if (w == "add") {
                done = host.addFrame();
            } else if (w == "dup") {
                done = host.duplicateFrame();
            } else if (w == "del") {
                done = host.deleteFrame();
            } else if (w == "next") {
                done = host.nextFrame();
            } else if (w == "prev") {
                done = host.previousFrame();
            } else if (w == "sel") {
                words >> a;
                done = host.selectFrame(size_t(a));
            } else if (w == "move") {
                words >> a >> b;
                done = host.moveFrame(size_t(a), size_t(b));
            } else if (w == "dur") {
                words >> a;
                done = host.setFrameDuration(int(a));
            } else if (w == "undo") {
                done = host.canUndo();
                host.undo();
            } else if (w == "redo") {
                done = host.canRedo();
                host.redo();
            } else if (w == "fingerUndo") {
                touch({{100, 100}, {140, 100}});
            } else if (w == "history") {
                words >> a;
                host.goToHistoryEntry(a);
            } else {
                FAIL() << "unknown word " << w;
            }
            ASSERT_TRUE(done) << w << " in: " << script;
        }
    }

    Rows rows() const {
        Rows out;
        for (size_t i = 0; i < host.frameCount(); ++i) {
            const auto image = host.frameImage(i);
            std::string row;
            for (int64_t x = 0; x < image->width(); ++x)
                row += image->pixel(x, 0)[3] ? '#' : '.';
            out.push_back(row);
        }
        return out;
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    StudioHost host{{{320, 320}, 2, platform::Appearance::light, {4, 2}, "dl16"}};
    int64_t nextId = 1;
};

// Undo and redo land on the frame each step was made on, through every way of
// walking the history.
TEST_F(StudioFramesTest, UndoLandsOnTheFrameOfEachStep) {
    struct Case {
        const char* script;
        Rows frames;
        size_t current;
    };
    const Case cases[] = {
        // A stroke on frame 3 undone from frame 5: undo goes straight back to
        // frame 3 (choosing a frame is no step), where it is undone; redo draws it
        // there again.
        {"add add add add sel 2 tap 0 sel 4 tap 3 undo",
         {"....", "....", "#...", "....", "...."},
         4},
        {"add add add add sel 2 tap 0 sel 4 tap 3 undo undo",
         {"....", "....", "....", "....", "...."},
         2},
        {"add add add add sel 2 tap 0 sel 4 tap 3 undo undo redo",
         {"....", "....", "#...", "....", "...."},
         2},
        {"add add add add sel 2 tap 0 sel 4 tap 3 undo undo redo redo",
         {"....", "....", "#...", "....", "...#"},
         4},
        // The same through the history list and the canvas's two-finger undo.
        {"add tap 1 sel 0 tap 0 history 1", {"....", ".#.."}, 0},
        {"add tap 1 sel 0 tap 0 fingerUndo", {"....", ".#.."}, 0},
        {"add tap 1 sel 0 tap 0 fingerUndo fingerUndo", {"....", "...."}, 1},
        // Duplicate and delete: the deleted frame comes back with its strokes,
        // which undo on it.
        {"tap 0 dup tap 1", {"#...", "##.."}, 1},
        {"tap 0 dup tap 1 del", {"#..."}, 0},
        {"tap 0 dup tap 1 del undo", {"#...", "##.."}, 1},
        {"tap 0 dup tap 1 del undo undo", {"#...", "#..."}, 1},
        {"tap 0 add tap 1 sel 0 del undo undo", {"#...", "...."}, 1},
        // Moving: the current frame stays the moved one; undo puts it back and then
        // undoes its stroke where it is.
        {"tap 0 add tap 1 move 1 0", {".#..", "#..."}, 0},
        {"tap 0 add tap 1 move 1 0 sel 1 undo undo", {"#...", "...."}, 1},
        {"tap 0 add tap 1 move 1 0 tap 3 undo undo undo", {"#...", "...."}, 1},
        // next and previous wrap around.
        {"add add next", {"....", "....", "...."}, 0},
        {"add add next prev tap 2", {"....", "....", "..#."}, 2},
        {"add add next prev tap 2 sel 0 tap 0 undo undo redo", {"....", "....", "..#."}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        host.newSprite(4, 2);
        play(c.script);
        EXPECT_EQ(rows(), c.frames);
        EXPECT_EQ(host.currentFrame(), c.current);
    }
}

TEST_F(StudioFramesTest, StepNamesDurationsAndRefusals) {
    play("add dup tap 0 dur 300 sel 0 move 0 2 del");
    EXPECT_EQ(host.undoNames(),
              (std::vector<std::string>{"Add Frame", "Duplicate Frame", "Pencil", "Frame Duration",
                                        "Move Frame", "Delete Frame"}));
    ASSERT_EQ(host.frameCount(), 2u);
    EXPECT_EQ(host.frameDuration(0), 125);
    EXPECT_EQ(host.frameDuration(1), 300);
    host.undo(); // the deletion
    host.undo(); // the move
    EXPECT_EQ(host.frameDuration(2), 300);
    EXPECT_EQ(host.currentFrame(), 0u);
    // Choosing a frame changes no picture: no step, no timelapse picture.
    const size_t pictures = host.timelapse().size(), steps = host.undoNames().size();
    EXPECT_TRUE(host.selectFrame(2));
    EXPECT_TRUE(host.previousFrame());
    EXPECT_EQ(host.currentFrame(), 1u);
    EXPECT_EQ(host.undoNames().size(), steps);
    EXPECT_EQ(host.timelapse().size(), pictures);

    // Out of range, the only frame, a duration outside 1…65535: refused, no step.
    host.newSprite(4, 2);
    const size_t before = host.undoNames().size();
    EXPECT_FALSE(host.deleteFrame());
    EXPECT_FALSE(host.nextFrame());
    EXPECT_FALSE(host.selectFrame(1));
    EXPECT_FALSE(host.moveFrame(0, 1));
    EXPECT_FALSE(host.setFrameDuration(0));
    EXPECT_FALSE(host.setFrameDuration(65536));
    EXPECT_TRUE(host.setFrameDuration(65535));
    EXPECT_EQ(host.undoNames().size(), before + 1);

    // While a finger is down, the stroke keeps its frame.
    host.addFrame();
    const auto at = host.windowPointOfPixel(0, 0);
    host.sendInput(
        {99, platform::TouchKind::finger, platform::InputPhase::began, at, std::nullopt, 0, {}});
    EXPECT_FALSE(host.previousFrame());
    EXPECT_FALSE(host.addFrame());
    host.sendInput(
        {99, platform::TouchKind::finger, platform::InputPhase::ended, at, std::nullopt, 0, {}});
    EXPECT_TRUE(host.previousFrame());
}

// Flip, rotate and trim keep the frames one size; outline and clear stay on the
// current frame; each is one step that undo takes back on every frame.
TEST_F(StudioFramesTest, WholePictureOperationsAcrossFrames) {
    host.newSprite(8, 8);
    auto painted = [&](size_t frame, int64_t x, int64_t y) {
        return host.frameImage(frame)->pixel(x, y)[3] != 0;
    };
    touch({host.windowPointOfPixel(2, 1)});
    host.addFrame();
    touch({host.windowPointOfPixel(5, 4)});
    host.perform(StudioCommand::flipHorizontally);
    EXPECT_TRUE(painted(0, 5, 1));
    EXPECT_TRUE(painted(1, 2, 4));
    host.perform(StudioCommand::trim);
    // The union of (5,1) and (2,4): 4 × 4 from (2,1).
    EXPECT_EQ(host.spriteSize(), (PixelSize{4, 4}));
    EXPECT_TRUE(painted(0, 3, 0));
    EXPECT_TRUE(painted(1, 0, 3));
    host.perform(StudioCommand::clear);
    EXPECT_FALSE(painted(1, 0, 3));
    EXPECT_TRUE(painted(0, 3, 0));
    host.selectFrame(0);
    host.undo(); // the clear, on frame 1
    EXPECT_TRUE(painted(1, 0, 3));
    host.undo(); // the trim, on both frames
    EXPECT_EQ(host.spriteSize(), (PixelSize{8, 8}));
    EXPECT_TRUE(painted(0, 5, 1));
    EXPECT_TRUE(painted(1, 2, 4));
    EXPECT_EQ(host.frameImage(0)->width(), 8);
    host.redo();
    EXPECT_EQ(host.frameImage(0)->width(), 4);
    EXPECT_EQ(host.undoNames().back(), "Trim");
    host.undo();
    host.undo(); // the flip, on both frames
    EXPECT_TRUE(painted(0, 2, 1));
    EXPECT_TRUE(painted(1, 5, 4));
    host.redo();
    EXPECT_TRUE(painted(0, 5, 1));
    EXPECT_TRUE(painted(1, 2, 4));

    // A quarter turn turns every frame; undo turns them back.
    host.newSprite(4, 4);
    play("tap 0 add tap 3");
    host.perform(StudioCommand::rotateRight);
    EXPECT_TRUE(painted(0, 3, 0));
    EXPECT_TRUE(painted(1, 3, 3));
    host.undo();
    EXPECT_EQ(rows(), (Rows{"#...", "...#"}));
    host.redo();
    EXPECT_TRUE(painted(0, 3, 0));
    EXPECT_EQ(host.currentFrame(), 1u);
}

TEST_F(StudioFramesTest, OnionSkinShowsNeighboursOnTheCanvasOnly) {
    host.newSprite(4, 2);
    play("tap 0 add tap 1 add tap 2 sel 1");
    EXPECT_FALSE(host.canvas()->onionSkinView);
    host.setOnionSkin(true, false);
    ASSERT_TRUE(host.canvas()->onionSkinView);
    auto shown = [&] {
        const auto image = host.canvas()->onionSkinView->image();
        std::string row;
        for (int64_t x = 0; x < image->width(); ++x)
            row += image->pixel(x, 0)[3] ? '#' : '.';
        return row;
    };
    EXPECT_EQ(shown(), "#...");
    host.setOnionSkin(true, true);
    EXPECT_EQ(shown(), "#.#.");
    EXPECT_EQ(rows()[1], ".#.."); // the picture itself is untouched
    // Under the current frame's opaque pixels nothing would show: left out, and
    // back once the pixel is undone.
    play("tap 0");
    EXPECT_EQ(shown(), "..#.");
    play("undo");
    EXPECT_EQ(shown(), "#.#.");
    play("sel 0");
    EXPECT_EQ(shown(), ".#..");
    host.setOnionSkin(false, false);
    EXPECT_FALSE(host.canvas()->onionSkinView);
}

// One picture per step, undo and redo included; the animation adds a hold.
TEST_F(StudioFramesTest, TimelapseOfAFiveStepDrawing) {
    host.newSprite(4, 2);
    EXPECT_EQ(host.timelapse().size(), 0u);
    play("tap 0 tap 1 tap 2 tap 3");
    host.perform(StudioCommand::flipVertically);
    ASSERT_EQ(host.timelapse().size(), 5u);
    const platform::Animation animation = host.timelapse().animation();
    ASSERT_EQ(animation.frames.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(animation.frames[i].durationMs, StudioTimelapse::stepDurationMs);
    EXPECT_EQ(animation.frames[5].durationMs, StudioTimelapse::holdDurationMs);
    EXPECT_EQ(animation.frames[0].image->pixel(0, 0)[3], 255);
    EXPECT_EQ(animation.frames[0].image->pixel(1, 0)[3], 0);
    EXPECT_EQ(animation.frames[5].image->pixel(0, 1)[3], 255); // flipped
    play("undo");
    EXPECT_EQ(host.timelapse().size(), 6u);
    host.newSprite(4, 2);
    EXPECT_EQ(host.timelapse().size(), 0u);
}

TEST(StudioTimelapse, ThinsEvenlyAndCentresSmallerPictures) {
    StudioTimelapse timelapse;
    for (int i = 0; i < 300; ++i) {
        // Picture i is i % 7 + 1 pixels wide, its top-left pixel's blue holding i.
        std::vector<uint8_t> bytes(size_t(4 * (i % 7 + 1)), 255);
        bytes[0] = uint8_t(i);
        timelapse.record(platform::Image::make(i % 7 + 1, 1, std::move(bytes)));
    }
    const platform::Animation animation = timelapse.animation();
    ASSERT_EQ(animation.frames.size(), StudioTimelapse::maximumFrames);
    EXPECT_EQ(animation.width(), 7);
    // The first and the last picture stay; picks are evenly spaced.
    EXPECT_EQ(animation.frames.front().image->pixel(0, 0)[0], 0); // 1 wide: centred at 3
    EXPECT_EQ(animation.frames.front().image->pixel(3, 0)[3], 255);
    EXPECT_EQ(animation.frames.front().image->pixel(2, 0)[3], 0);
    // The last, 299 % 7 + 1 = 6 wide, sits at x = 0 on the 7-wide canvas.
    EXPECT_EQ(animation.frames[118].image->pixel(0, 0)[0], uint8_t(299));
    EXPECT_EQ(animation.frames[118].image->pixel(6, 0)[3], 0);
    // Pick 59 of 0…118 is picture 150 (4 wide, at x = 1).
    EXPECT_EQ(animation.frames[59].image->pixel(1, 0)[0], 150);
    EXPECT_EQ(animation.frames[119].image, animation.frames[118].image);

    // A long record is halved, keeping both ends.
    for (int i = 0; i < 400; ++i)
        timelapse.record(platform::Image::make(1, 1, std::vector<uint8_t>(4, 1)));
    EXPECT_LE(timelapse.size(), StudioTimelapse::maximumPictures);
    EXPECT_EQ(timelapse.pictures().front()->pixel(0, 0)[0], 0);
}

} // namespace
} // namespace dotloom
