/*
 * Tests the controller's whole-picture transforms: move with wrap-around from a snapshot,
 * horizontal and vertical flips, quarter turns, and applying a map of pixel changes. Byte-exact
 * checks run over the fixture's sizes, with scrambled pixels and row strides padded past the
 * width. Small drawn pictures pin down clipping, rounding and what an oblong rotation loses. Each
 * move shifts the snapshot taken by startMove rather than the current picture, so repeated moves
 * do not add up. Each transform is also checked as one undo step whose redo refreshes the canvas
 * view.
 */
#include "DocumentFixture.h"
#include "Recorder.h"

#include <cmath>
#include <functional>

using namespace dotloom;
using namespace dotloom::test;
using Direction = DocumentController::RotateDirection;

namespace {

void startMove(const Document& doc) {
    // Gives move a copy of the current bitmap to shift from; without one, move leaves the picture
    // alone.
    doc->setMoveSnapshot(doc.context().makeImage());
}

} // namespace

TEST(Move, ShiftsWithWrapAroundAndKeepsEveryByte) {
    for (int64_t w : sizes) {
        for (int64_t h : {int64_t(1), int64_t(7), w}) {
            // A stride of w * 4 + 12 pads each row by 12 bytes past the width, so the transform
            // must step by the stride rather than the width.
            Document doc(w, h, w * 4 + 12);
            doc.scramble();
            const std::vector<uint32_t> before = doc.pixels();
            startMove(doc);
            for (auto [dx, dy] : {std::pair<int64_t, int64_t>{0, 0},
                                  {3, -2},
                                  {-1, 1},
                                  {w - 1, 1 - h},
                                  {1 - w, h - 1}}) {
                // Shifts of a whole size or more are tested separately; this skips cases such as
                // dx = 3 when w is 1.
                if (std::abs(dx) >= w || std::abs(dy) >= h) continue;
                doc->move({double(dx), double(dy)});
                for (int64_t y = 0; y < h; ++y)
                    for (int64_t x = 0; x < w; ++x) {
                        // Wraps the target into 0 to w - 1 even for negative shifts: with w = 5
                        // and x + dx = -1, (-1 % 5 + 5) % 5 = 4.
                        const int64_t tx = ((x + dx) % w + w) % w, ty = ((y + dy) % h + h) % h;
                        ASSERT_EQ(doc.pixel(tx, ty), before[size_t(y * w + x)])
                            << w << "x" << h << " by " << dx << "," << dy;
                    }
            }
        }
    }
}

TEST(Move, ShiftsOfAWholeSizeOrMoreLeaveUncoveredPixelsClear) {
    Document doc(16, 2);
    doc.draw("RGBKRGBKRGBKRGBK\nWWWWWWWWWWWWWWWW");
    const std::string before = doc.picture();
    startMove(doc);
    // A shift of exactly the width leaves the picture as it was, while 20 shifts by 4 and clears
    // the uncovered columns, always measured from the snapshot.
    doc->move({16, 0});
    EXPECT_EQ(doc.picture(), before);
    doc->move({20, 0});
    EXPECT_EQ(doc.picture(), rows({"....RGBKRGBKRGBK", "....WWWWWWWWWWWW"}));
    doc->move({-20, 0});
    EXPECT_EQ(doc.picture(), rows({"RGBKRGBKRGBK....", "WWWWWWWWWWWW...."}));
    // A shift far beyond the width leaves no pixel covered.
    doc->move({1e300, 0});
    EXPECT_EQ(doc.picture(), rows({"................", "................"}));
    // 2.4 rounds to 2 and -0.6 to -1: the rows swap, wrapping within the height of 2, and the
    // columns shift right by two with wrap.
    doc->move({2.4, -0.6}); // rounded to whole pixels
    EXPECT_EQ(doc.picture(), rows({"WWWWWWWWWWWWWWWW", "BKRGBKRGBKRGBKRG"}));
}

TEST(Move, DoesNothingWithoutASpriteCopyOrCanvas) {
    Document doc(2, 1);
    doc.draw("RG");
    // No snapshot has been taken yet, so this move has no effect.
    doc->move({1, 0});
    EXPECT_EQ(doc.picture(), rows({"RG"}));
    startMove(doc);
    // A NaN shift is ignored even with a snapshot in place.
    doc->move({std::nan(""), 0});
    EXPECT_EQ(doc.picture(), rows({"RG"}));

    // A document with no view moves too: the undoable move takes its own snapshot,
    // and the step takes it back.
    auto orphan = DocumentController::make({});
    // A controller with no view still needs a context, and sharing doc's undo manager lets
    // doc.undo take back the orphan's step.
    orphan->setContext(platform::BitmapContext::make(2, 1));
    orphan->undoManager = doc.undoManager;
    ContextDataManager(*orphan->context()).setColorComponents(colour('R'), {0, 0});
    // No snapshot has been taken for the orphan, so the picture stays R.
    orphan->move({1, 0});
    EXPECT_EQ(picture(*orphan->context()), rows({"R."}));
    doc.event([&] { orphan->undoableMove({1, 0}); });
    EXPECT_EQ(picture(*orphan->context()), rows({".R"}));
    doc.undo();
    EXPECT_EQ(picture(*orphan->context()), rows({"R."}));
}

TEST(Flip, MirrorsEveryByteForEverySize) {
    for (int64_t w : sizes) {
        for (int64_t h : {int64_t(1), int64_t(4), w}) {
            Document doc(w, h, w * 4 + 4);
            doc.scramble();
            const std::vector<uint32_t> before = doc.pixels();
            doc->flip(false);
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x)
                    ASSERT_EQ(doc.pixel(x, y), before[size_t(y * w + (w - 1 - x))]);
            // Flipping back first means the vertical flip is compared with the original picture.
            doc->flip(false);
            doc->flip(true);
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x)
                    ASSERT_EQ(doc.pixel(x, y), before[size_t((h - 1 - y) * w + x)]);
        }
    }
}

TEST(Rotate, TurnsSquaresAQuarterAndFourTurnsRestore) {
    // Beyond the small sizes, squares whose turn crosses the copy's 256-row and
    // 32-column tiles.
    std::vector<int64_t> squares = sizes;
    // 257 and 300 cross the 256-row tile edge, and both end part-way through a 32-column tile.
    squares.insert(squares.end(), {257, 300});
    for (int64_t n : squares) {
        SCOPED_TRACE(n);
        Document doc(n, n);
        doc.scramble();
        const std::vector<uint32_t> before = doc.pixels();
        doc->rotate(Direction::right);
        for (int64_t y = 0; y < n; ++y)
            for (int64_t x = 0; x < n; ++x)
                ASSERT_EQ(doc.pixel(n - 1 - y, x), before[size_t(y * n + x)]);
        for (int i = 0; i < 3; ++i)
            doc->rotate(Direction::right);
        EXPECT_EQ(doc.pixels(), before);
        doc->rotate(Direction::left);
        for (int64_t y = 0; y < n; ++y)
            for (int64_t x = 0; x < n; ++x)
                ASSERT_EQ(doc.pixel(y, n - 1 - x), before[size_t(y * n + x)]);
    }
}

TEST(Rotate, OblongBitmapsKeepTheMiddleColumns) {
    Document doc(6, 4);
    doc.draw("RGBKWY\n"
             ".GBKW.\n"
             "..BK..\n"
             "...K..");
    doc->rotate(Direction::right);
    // Snapshot columns 1 to 4 become rows 0 to 3; columns 0 and 5 are lost.
    EXPECT_EQ(doc.picture(), rows({
                                 "...GG.",
                                 "..BBB.",
                                 ".KKKK.",
                                 "...WW.",
                             }));
}

TEST(Rotate, RightThenLeftRestoresWhatSurvives) {
    // Pixels turned off an oblong bitmap are gone; the rest come back in place.
    struct Row {
        int64_t width, height;
        const char* before;
        std::string after;
    };
    const Row cases[] = {
        {3, 1, "RGB", rows({".G."})},
        {1, 3, "R\nG\nB", rows({".", "G", "."})},
        {4, 2, "RGBK\nWYRG", rows({".GB.", ".YR."})},
        {2, 4, "RG\nBK\nWY\nGR", rows({"..", "BK", "WY", ".."})},
        {6, 4, "RGBKWY\n.GBKW.\n..BK..\n...K..", rows({".GBKW.", ".GBKW.", "..BK..", "...K.."})},
        {3, 3, "RGB\nKWY\nRGB", rows({"RGB", "KWY", "RGB"})},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.before);
        Document doc(c.width, c.height);
        doc.draw(c.before);
        // On a 3 × 1 row a right turn keeps only the middle column, so turning back gives ".G.".
        doc->rotate(Direction::right);
        doc->rotate(Direction::left);
        EXPECT_EQ(doc.picture(), c.after);
    }
}

// Each transformation, and a map of pixel changes applied at once, is one undo
// step that undo takes back and redo does again, and the canvas shows the result.
TEST(Transforms, UndoTakesBackAndRedoDoesAgain) {
    struct Row {
        const char* name;
        int64_t width, height;
        const char* before;
        std::function<void(DocumentController&)> transform;
        std::string after;
    };
    const Row cases[] = {
        {"undoable move", 3, 1, "RG.",
         [](auto& c) {
             c.undoableMove({1, 0});
         },
         rows({".RG"})},
        {"vertical flip", 3, 2, "RG.\nB..", [](auto& c) { c.flip(true); }, rows({"B..", "RG."})},
        {"rotate right", 2, 2, "R.\n..", [](auto& c) { c.rotate(Direction::right); },
         rows({".R", ".."})},
        {"applied pixel changes", 3, 1, "RGB",
         [](auto& c) {
             PixelMap changes;
             changes.insert({2, 0}, colour('K'));
             changes.insert({0, 0}, colour('W'));
             c.applyPixelChanges(changes);
         },
         rows({"WGK"})},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(c.width, c.height);
        doc.draw(c.before);
        auto recorder = Recorder::attach(*doc.controller);
        const std::string before = doc.picture();
        // The transform runs inside one event, so it forms a single step for undo.
        doc.event([&] { c.transform(*doc.controller); });
        EXPECT_EQ(doc.picture(), c.after);
        doc.undo();
        EXPECT_EQ(doc.picture(), before);
        doc.redo();
        EXPECT_EQ(doc.picture(), c.after);
        // The recorder's latest shown image must match the redone picture, so redo has refreshed
        // the canvas.
        EXPECT_EQ(picture(*recorder->shownImage), c.after);
        doc.undo();
        EXPECT_EQ(doc.picture(), before);
    }
}

TEST(Flip, RefreshesTheCanvasOnce) {
    Document doc(3, 2);
    doc.draw("RG.\nB..");
    auto recorder = Recorder::attach(*doc.controller);
    doc.event([&] { doc->flip(true); });
    // The whole flip event sends the view exactly one image.
    EXPECT_EQ(recorder->count("showImage"), 1);
}
