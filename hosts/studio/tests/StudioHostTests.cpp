#include "hosts/studio/StudioHost.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dotloom {
namespace {

using Names = std::vector<std::string>;

class StudioHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RunLoop::setMain(loop);
        host.start();
        loop->advance(0.2); // the canvas's first fit
    }
    void TearDown() override { platform::RunLoop::setMain(nullptr); }

    // A finger tap on sprite pixel (x, y), through the canvas.
    void tap(int64_t x, int64_t y) {
        const platform::Point at = host.windowPointOfPixel(x, y);
        for (auto phase : {platform::InputPhase::began, platform::InputPhase::ended}) {
            host.sendInput({nextId, platform::TouchKind::finger, phase, at, std::nullopt, 0, {}});
            loop->advance(1.0 / 120);
        }
        ++nextId;
    }

    // Fingers landing and lifting together on the canvas: two undo, three redo.
    void multiTap(int touches) {
        for (auto phase : {platform::InputPhase::began, platform::InputPhase::ended}) {
            for (int i = 0; i < touches; ++i)
                host.sendInput({nextId + i,
                                platform::TouchKind::finger,
                                phase,
                                platform::Point{100.0 + 30 * i, 160},
                                std::nullopt,
                                0,
                                {}});
            loop->advance(1.0 / 120);
        }
        nextId += touches;
        loop->advance(0.5);
    }

    uint8_t opacityAt(int64_t x, int64_t y) const { return host.spriteImage()->pixel(x, y)[3]; }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    StudioHost host{{{320, 320}, 2, platform::Appearance::light, {8, 8}, "dl16"}};
    int64_t nextId = 1;
};

TEST_F(StudioHostTest, StartsWithABlankSpriteAndPencil) {
    EXPECT_EQ(host.spriteSize(), (PixelSize{8, 8}));
    EXPECT_EQ(host.tool(), StudioTool::pencil);
    EXPECT_EQ(host.brushWidth(), 1);
    EXPECT_EQ(host.colorHex(), "000000FF");
    EXPECT_FALSE(host.canUndo());
    // The whole sprite shows: 40 points a pixel in a 320-point area.
    EXPECT_DOUBLE_EQ(host.pointsPerPixel(), 40);
}

// Every whole-picture operation can be undone and redone in the Studio, with its
// name in the history, and the history can be walked to any entry.
TEST_F(StudioHostTest, HistoryNamesUndoRedoAndGoingToAnEntry) {
    tap(2, 2);
    tap(3, 3);
    const size_t strokes = host.undoNames().size();
    ASSERT_EQ(strokes, 2u);

    const std::pair<StudioCommand, const char*> steps[] = {
        {StudioCommand::outline, "Outline"},
        {StudioCommand::posterize, "Posterize"},
        {StudioCommand::flipHorizontally, "Flip Horizontally"},
        {StudioCommand::rotateLeft, "Rotate Left"},
        {StudioCommand::trim, "Trim"},
    };
    std::vector<platform::ImageRef> pictures{host.spriteImage()};
    Names expected = host.undoNames();
    for (const auto& [command, name] : steps) {
        host.setColor("#C0C0C0");
        host.perform(command);
        expected.push_back(name);
        EXPECT_EQ(host.undoNames(), expected) << name;
        EXPECT_TRUE(host.redoNames().empty()) << name;
        pictures.push_back(host.spriteImage());
    }
    // After the trim the sprite is the outlined, flipped, rotated square.
    EXPECT_EQ(host.spriteSize(), (PixelSize{4, 4}));

    // Undo each step in turn: the picture before it comes back, and its name moves
    // to the front of the redo list.
    for (size_t i = std::size(steps); i-- > 0;) {
        host.undo();
        EXPECT_EQ(host.redoNames().front(), steps[i].second);
        const auto& before = *pictures[i];
        ASSERT_EQ(host.spriteSize(), (PixelSize{before.width(), before.height()}));
        EXPECT_EQ(0, std::memcmp(host.spriteImage()->pixel(0, 0), before.pixel(0, 0),
                                 size_t(before.bytesPerRow() * before.height())))
            << steps[i].second;
    }
    EXPECT_EQ(host.undoNames().size(), strokes);

    // Redo everything by going to the last entry, then back to just after the outline.
    host.goToHistoryEntry(int64_t(strokes + std::size(steps)) - 1);
    EXPECT_EQ(host.undoNames(), expected);
    EXPECT_EQ(host.spriteSize(), (PixelSize{4, 4}));
    host.goToHistoryEntry(int64_t(strokes));
    EXPECT_EQ(host.undoNames().back(), "Outline");
    EXPECT_EQ(host.redoNames(), (Names{"Posterize", "Flip Horizontally", "Rotate Left", "Trim"}));
    EXPECT_EQ(host.spriteSize(), (PixelSize{8, 8}));
    EXPECT_NE(opacityAt(2, 1), 0); // the outline above the first dot
    host.goToHistoryEntry(-1);
    EXPECT_TRUE(host.undoNames().empty());
    EXPECT_EQ(opacityAt(2, 2), 0);

    // A new step drops what could be redone.
    tap(0, 0);
    EXPECT_EQ(host.undoNames().size(), 1u);
    EXPECT_TRUE(host.redoNames().empty());
}

TEST_F(StudioHostTest, OperationsThatChangeNothingLeaveNoStep) {
    host.perform(StudioCommand::trim);
    host.perform(StudioCommand::outline);
    host.perform(StudioCommand::clear);
    EXPECT_TRUE(host.undoNames().empty());
}

TEST_F(StudioHostTest, ChangesFromTheCanvasBumpTheVersionAndNotify) {
    int notified = 0;
    host.onChange = [&] { ++notified; };
    const uint64_t start = host.version();
    tap(1, 1);
    EXPECT_GT(host.version(), start);
    EXPECT_EQ(opacityAt(1, 1), 255);

    // Two-finger undo, made on the canvas, is seen by the chrome.
    const uint64_t beforeUndo = host.version();
    notified = 0;
    multiTap(2);
    EXPECT_EQ(opacityAt(1, 1), 0);
    EXPECT_GT(host.version(), beforeUndo);
    EXPECT_GT(notified, 0);
    EXPECT_EQ(host.redoNames().size(), 1u);
    multiTap(3);
    EXPECT_EQ(opacityAt(1, 1), 255);

    // The eyedropper sets the colour.
    host.setColor("#123456");
    tap(4, 4);
    host.setTool(StudioTool::eyedropper);
    host.setColor("000");
    const uint64_t beforePick = host.version();
    tap(4, 4);
    EXPECT_EQ(host.colorHex(), "123456FF");
    EXPECT_GT(host.version(), beforePick);
}

TEST_F(StudioHostTest, ColoursPalettesAndRecentColours) {
    EXPECT_FALSE(host.setColor("not a colour"));
    EXPECT_EQ(host.colorHex(), "000000FF");
    EXPECT_TRUE(host.setColor("#f80"));
    EXPECT_EQ(host.colorHex(), "FF8800FF");

    // Neighbours follow the palette's rules.
    ASSERT_TRUE(host.setPalette("rrggbb"));
    EXPECT_EQ(host.highlightColor(), Palette::rrggbb()->highlight(host.color()));
    EXPECT_EQ(host.shadowColor(), Palette::rrggbb()->shadow(host.color()));
    EXPECT_FALSE(host.setPalette("vga"));
    EXPECT_EQ(host.paletteKey(), "rrggbb");

    // Recent colours: most recent first, no repeats.
    for (const char* hex : {"F00", "0F0", "F00"}) {
        host.setColor(hex);
        tap(0, 0);
    }
    ASSERT_EQ(host.recentColors().size(), 2u);
    EXPECT_EQ(host.recentColors()[0], makeColor(255, 0, 0));
    EXPECT_EQ(host.recentColors()[1], makeColor(0, 255, 0));

    // A picture's distinct visible colours, in reading order.
    std::vector<uint8_t> bgra{0, 0, 255, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255};
    auto image = platform::Image::make(2, 2, bgra);
    ASSERT_TRUE(host.setPaletteFromImage(*image, "Mine"));
    EXPECT_EQ(host.paletteKey(), "image");
    EXPECT_EQ(host.palette()->colors(),
              (std::vector<ColorComponents>{makeColor(255, 0, 0), makeColor(0, 0, 255)}));
    auto clear = platform::Image::make(1, 1, {0, 0, 0, 0});
    EXPECT_FALSE(host.setPaletteFromImage(*clear, "Empty"));
}

TEST_F(StudioHostTest, WidthsToolsAndNewSprites) {
    EXPECT_TRUE(host.setBrushWidth(40));
    EXPECT_EQ(host.brushWidth(), 16);
    host.setTool(StudioTool::fill);
    EXPECT_EQ(host.brushWidth(), std::nullopt);
    EXPECT_FALSE(host.setBrushWidth(3));
    host.setTool(StudioTool::pencil);
    EXPECT_EQ(host.brushWidth(), 16); // the pencil kept its width

    tap(3, 3);
    EXPECT_FALSE(host.newSprite(0, 16));
    EXPECT_FALSE(host.newSprite(16, 257));
    ASSERT_TRUE(host.newSprite(256, 100));
    EXPECT_EQ(host.spriteSize(), (PixelSize{256, 100}));
    EXPECT_TRUE(host.undoNames().empty());
    // Fitted: the whole width shows.
    EXPECT_NEAR(host.pointsPerPixel() * 256, 320, 0.01);
}

TEST_F(StudioHostTest, FillCoversAWholeRegionBeyondTheKitsDefaultBound) {
    ASSERT_TRUE(host.newSprite(256, 256));
    host.setTool(StudioTool::fill);
    tap(128, 128);
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {128, 128}})
        EXPECT_EQ(opacityAt(x, y), 255) << x << "," << y;
    EXPECT_EQ(host.undoNames(), (Names{"Fill"}));
}

TEST_F(StudioHostTest, ZoomButtonsStayWithinLimitsAndFitComesBack) {
    ASSERT_TRUE(host.newSprite(64, 64));
    const double fit = host.zoomScale();
    EXPECT_DOUBLE_EQ(host.pointsPerPixel(), 5); // 64 pixels across 320 points
    host.perform(StudioCommand::zoomIn);
    loop->advance(0.5);
    EXPECT_DOUBLE_EQ(host.zoomScale(), 2 * fit);
    for (int i = 0; i < 10; ++i)
        host.perform(StudioCommand::zoomIn);
    EXPECT_DOUBLE_EQ(host.zoomScale(), CanvasView::defaultMaximumZoomScale);
    host.perform(StudioCommand::zoomToFit);
    loop->advance(0.5);
    EXPECT_DOUBLE_EQ(host.zoomScale(), fit);
}

} // namespace
} // namespace dotloom
