/*
 * Drives the extension through `ExtensionHost` on a manual clock. The tests check the starting
 * sprite and picker, presentation changes, colour picking, clearing, sending stickers and send
 * failures, the picker's cell sizing and selection marks, and the recent-colour list. `SetUp`
 * installs a main run loop and a per-process documents folder; `TearDown` drops the host first and
 * then removes both. `start` can be called more than once in a test, and each call replaces the
 * host. Effects that happen later are observed by advancing the loop by chosen amounts.
 */
#include "hosts/app/ExtensionHost.h"
#include "kit/document/DocumentController.h"
#include "kit/palette/Palette.h"
#include "messages/PaletteColorCell.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace dotloom {
namespace {

namespace fs = std::filesystem;
using platform::PresentationStyle;

// The extension in a headless messaging app on a manual clock.
class ExtensionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RunLoop::setMain(loop);
        fs::create_directories(documents);
        platform::FileManager::shared().setDocumentsDirectory(documents);
    }
    void TearDown() override {
        // The host is destroyed first, while the run loop and the documents folder it may still
        // use are still in place.
        host.reset();
        platform::RunLoop::setMain(nullptr);
        platform::FileManager::shared().setDocumentsDirectory(std::nullopt);
        fs::remove_all(documents);
    }

    void start(ExtensionHost::Options options = {},
               platform::Conversation::InsertHandler insert = {}) {
        // Assigning a new host destroys the previous one, so a test can try several configurations
        // in turn.
        host = std::make_unique<ExtensionHost>(options, std::move(insert));
        host->start();
    }
    DocumentController& document() { return *host->canvas()->documentController; }
    MessagesViewController& controller() { return *host->controller(); }
    PaletteCollectionViewController& picker() { return *controller().paletteCollectionVC; }
    std::string insertCapturingOutput() {
        testing::internal::CaptureStdout();
        controller().insertTapped();
        // Only standard output is captured; the send failures below are expected to print there.
        return testing::internal::GetCapturedStdout();
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    // The process id keeps test processes running at the same time from sharing or deleting each
    // other's folder.
    fs::path documents = fs::temp_directory_path() / ("dotloom-ext-" + std::to_string(::getpid()));
    std::unique_ptr<ExtensionHost> host;
};

TEST_F(ExtensionTest, StartsWithABlankSpriteTheDl16PickerAndPinchZoom) {
    start();
    auto canvas = host->canvas();
    ASSERT_TRUE(document().context());
    EXPECT_EQ(document().context()->width(), 16);
    EXPECT_EQ(document().getColorComponents({5, 5}), ColorComponents::clear);
    EXPECT_EQ(document().palette, Palette::dl16());
    EXPECT_EQ(canvas->minimumZoomScale(), 1.0);
    EXPECT_EQ(canvas->maximumZoomScale(), 32.0);
    auto grid = picker().collectionView();
    EXPECT_EQ(grid->numberOfSections(), 1);
    EXPECT_EQ(grid->numberOfItems(0), 16);
    // The initial selected colour, opaque black, is marked: dl16's fourth colour.
    EXPECT_EQ(grid->cellForItem({0, 3})->layer()->borderWidth, 2);
    EXPECT_EQ(grid->cellForItem({0, 4})->layer()->borderWidth, 0);
    // Laid out and fitted: the whole sprite fills the canvas's shorter side.
    loop->advance(0.25);
    const platform::Rect area = canvas->safeAreaLayoutFrame();
    // The on-screen sprite side is the product of both zoom scales and the sprite's 16-pixel
    // width, and it must equal the safe area's shorter side.
    EXPECT_DOUBLE_EQ(canvas->zoomScale() * canvas->spriteZoomScale() * 16,
                     std::min(area.size.width, area.size.height));
}

TEST_F(ExtensionTest, PresentationChangesPickTheAxisAndRefreshLater) {
    struct Case {
        double height;
        platform::LayoutAxis axis;
    };
    // The heights 500 and 499.5 sit on either side of the expanded height at which the stack
    // switches from horizontal to vertical.
    for (const Case& c : {Case{500, platform::LayoutAxis::vertical},
                          Case{499.5, platform::LayoutAxis::horizontal}}) {
        ExtensionHost::Options options;
        options.expandedHeight = c.height;
        start(options);
        loop->advance(1);
        const auto itemBefore = picker().itemSize;
        host->setPresentation(PresentationStyle::expanded);
        EXPECT_EQ(controller().stackView.lock()->axis(), c.axis) << c.height;
        // At 0.19 s the item size is still the old one; by 0.21 s the refresh has run. This pins
        // the delayed update between the two times.
        loop->advance(0.19);
        EXPECT_EQ(picker().itemSize, itemBefore);
        loop->advance(0.02);
        // Only the vertical layout is expected to change the cell size; the horizontal case checks
        // only that nothing changes early.
        if (c.axis == platform::LayoutAxis::vertical) {
            EXPECT_NE(picker().itemSize, itemBefore);
        }
    }
}

TEST_F(ExtensionTest, PickingAColourKeepsTheFillToolAndOtherwiseSelectsThePencil) {
    start();
    const ColorComponents red = Palette::dl16()->colors()[5];
    // A non-default pencil width shows that picking a colour restores the document's stored
    // pencil, not a fresh one.
    document().pencilTool = PencilTool{3};
    host->canvas()->setTool(EraserTool{2});
    controller().colorSelected(red);
    EXPECT_EQ(host->canvas()->tool(), Tool(PencilTool{3}));
    EXPECT_EQ(document().toolColorComponents, red);

    // Fill is the tool kept when a colour is picked, and the new colour still becomes the tool
    // colour.
    host->canvas()->setTool(FillTool{});
    controller().colorSelected(Palette::dl16()->colors()[8]);
    EXPECT_TRUE(isTool<FillTool>(host->canvas()->tool()));
    EXPECT_EQ(document().toolColorComponents, Palette::dl16()->colors()[8]);
}

TEST_F(ExtensionTest, ClearEmptiesTheSpriteWithoutAnUndoStep) {
    start();
    // An undo manager is attached so that any undo step registered by the clear would be counted.
    auto undo = std::make_shared<platform::UndoManager>(loop.get());
    document().undoManager = undo;
    document().brushPaint(makeColor(1, 2, 3), {4, 4}, {3, 3});
    controller().clearTapped(nullptr);
    EXPECT_EQ(document().getColorComponents({5, 5}), ColorComponents::clear);
    // Component 3 is alpha. The sprite view's image is checked as well, so the clear must redraw
    // without waiting for the loop.
    EXPECT_EQ(host->canvas()->spriteView->image()->pixel(5, 5)[3], 0); // shown at once
    EXPECT_EQ(undo->undoCount(), 0u);
}

TEST_F(ExtensionTest, SendWritesTheTenfoldStickerInsertsItAndAsksForCompact) {
    std::vector<std::string> inserted;
    // Starting expanded makes the request for compact after a successful send visible as a real
    // change.
    start({.presentation = PresentationStyle::expanded},
          [&](std::shared_ptr<platform::Sticker> s, platform::Conversation::Completion done) {
              inserted.push_back(s->localizedDescription());
              done(std::nullopt);
          });
    document().brushPaint(makeColor(255, 0, 0), {0, 0}, {1, 1});
    // A successful send prints nothing.
    EXPECT_EQ(insertCapturingOutput(), "");
    EXPECT_EQ(inserted, std::vector<std::string>{"Custom Sprite"});
    EXPECT_EQ(host->presentationRequests(),
              std::vector<PresentationStyle>{PresentationStyle::compact});
    EXPECT_EQ(host->presentation(), PresentationStyle::compact);

    auto file = platform::readFile(documents / "TempSticker.png");
    ASSERT_TRUE(file.bytes);
    auto png = platform::decodePng(*file.bytes);
    ASSERT_TRUE(png.image);
    // Sixteen pixels at tenfold scale give 160. Pixel (9, 9) is still inside the first source
    // pixel's block, while x = 10 begins the second, clear one.
    EXPECT_EQ(png.image->width(), 160);
    EXPECT_EQ(png.image->pixel(9, 9)[2], 255); // the red pixel is a 10 × 10 block
    EXPECT_EQ(png.image->pixel(10, 0)[3], 0);  // transparent stays transparent
}

TEST_F(ExtensionTest, SendFailuresPrintOneLineAndChangeNothing) {
    // No conversation: the file is written, nothing inserted, nothing printed.
    start({.conversation = false});
    EXPECT_EQ(insertCapturingOutput(), "");
    EXPECT_TRUE(fs::exists(documents / "TempSticker.png"));
    EXPECT_TRUE(host->presentationRequests().empty());

    // The messaging app refuses: one line, no presentation request.
    start({}, [](std::shared_ptr<platform::Sticker>, platform::Conversation::Completion done) {
        // The failure arrives through the completion; its domain, code and description make up the
        // single printed line.
        done(platform::MessagingError{"MessagesErrorDomain", 3, "offline"});
    });
    const std::string printed = insertCapturingOutput();
    EXPECT_EQ(printed, "Error Domain=MessagesErrorDomain Code=3 \"offline\"\n");
    EXPECT_TRUE(host->presentationRequests().empty());

    // The documents directory is gone: one line, nothing inserted, the sprite stays.
    int inserts = 0;
    start({}, [&](std::shared_ptr<platform::Sticker>, platform::Conversation::Completion done) {
        ++inserts;
        done(std::nullopt);
    });
    document().brushPaint(makeColor(0, 255, 0), {1, 1}, {1, 1});
    // Pointing the documents directory at a folder that does not exist makes writing the sticker
    // file fail.
    platform::FileManager::shared().setDocumentsDirectory(documents / "missing");
    const std::string missing = insertCapturingOutput();
    // Exactly one newline means the whole error is a single line, and it names the missing path.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), '\n'), 1);
    EXPECT_NE(missing.find("missing"), std::string::npos);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(document().getColorComponents({1, 1}), makeColor(0, 255, 0));
}

TEST_F(ExtensionTest, PickerSizesCellsForTheWidth) {
    start();
    struct Case {
        double width, inset, side;
    };
    // The inset steps from 8 to 16 at a width of 280 and to 20 at 320. The cell side never exceeds
    // 42, as the 279.99, 319.99 and 400 cases show.
    for (const Case& c : {Case{100, 8, 30}, Case{150, 8, 33.5}, Case{279.99, 8, 42},
                          Case{280, 16, 248.0 / 6}, Case{319.99, 16, 42}, Case{320, 20, 35},
                          Case{330.5, 20, 36.25}, Case{375, 20, 41.875}, Case{400, 20, 42}}) {
        picker().updateItemSize(c.width);
        EXPECT_EQ(picker().sectionInsetLength, c.inset) << c.width;
        EXPECT_DOUBLE_EQ(picker().itemSize->width, c.side) << c.width;
    }
}

TEST_F(ExtensionTest, TappingACellMarksEveryCellOfThatColourAndReportsItOnce) {
    start();
    auto grid = picker().collectionView();
    // The appended colour equals item 5, so item 16 becomes its duplicate.
    picker().colors.push_back(Palette::dl16()->colors()[5]); // the red twice
    grid->reloadData();
    // A user tap, unlike a programmatic selection, is expected to pass the colour to the document.
    grid->userSelectItem({0, 5});
    EXPECT_EQ(document().toolColorComponents, Palette::dl16()->colors()[5]);
    for (int64_t i = 0; i < grid->numberOfItems(0); ++i)
        EXPECT_EQ(grid->cellForItem({0, i})->layer()->borderWidth, (i == 5 || i == 16) ? 2 : 0)
            << i;
}

TEST_F(ExtensionTest, RecentColoursStayUniqueOpaqueAndAtMostSixteen) {
    start();
    auto& p = picker();
    p.messagesAppMode = false;
    auto grid = p.collectionView();
    grid->reloadData();
    auto color = [](uint8_t i) { return makeColor(i, 0, 0); };

    // Alpha 254 is not opaque, so the colour is refused and the list stays empty.
    p.addRecentColor(makeColor(1, 2, 3, 254));
    EXPECT_TRUE(p.recentColors.empty());
    // Twenty colours go into a list capped at sixteen. The newest, 19, ends up first and the
    // oldest kept is 4, so 0 to 3 were dropped.
    for (uint8_t i = 0; i < 20; ++i)
        p.addRecentColor(color(i));
    ASSERT_EQ(p.recentColors.size(), 16u);
    EXPECT_EQ(p.recentColors.front(), color(19));
    EXPECT_EQ(p.recentColors.back(), color(4));
    // color(14) sits at index 5 (19 − 14). Moving it to the front neither grows nor shrinks the
    // list.
    p.addRecentColor(color(14)); // index 5 moves to the front, length kept
    EXPECT_EQ(p.recentColors.front(), color(14));
    EXPECT_EQ(p.recentColors.size(), 16u);

    // The mark follows the colour it was on when a new one pushes it down.
    grid->selectItem(platform::IndexPath{0, 3}, false,
                     platform::CollectionView::ScrollPosition::none);
    // A new colour at the front shifts section 0 down by one, so the mark on item 3 moves to item
    // 4.
    p.addRecentColor(color(100));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<platform::IndexPath>({{0, 4}}));
    grid->selectItem(platform::IndexPath{0, 15}, false,
                     platform::CollectionView::ScrollPosition::none);
    // Item 15 is the last slot. Its colour falls off the list, so its mark is removed rather than
    // moved.
    p.addRecentColor(color(101));
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
    grid->selectItem(platform::IndexPath{1, 2}, false,
                     platform::CollectionView::ScrollPosition::none);
    // Section 1 is not shifted by recent colours, so its mark stays on item 2.
    p.addRecentColor(color(102));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<platform::IndexPath>({{1, 2}}));
}

TEST(PaletteColorCell, MadeFromAnArchiveStopsWithItsMessage) {
    // The pattern is a regular expression, so the parentheses of the expected message are escaped.
    EXPECT_DEATH(PaletteColorCell::makeFromArchive(), "init\\(coder:\\) has not been implemented");
}

} // namespace
} // namespace dotloom
