#include "DocumentFixture.h"
#include "Recorder.h"

#include <cmath>

using namespace dotloom;
using namespace dotloom::test;
using Direction = DocumentController::RotateDirection;

namespace {

void startMove(const Document& doc) {
    doc->setMoveSnapshot(doc.context().makeImage());
}

} // namespace

TEST(Move, ShiftsWithWrapAroundAndKeepsEveryByte) {
    for (int64_t w : sizes) {
        for (int64_t h : {int64_t(1), int64_t(7), w}) {
            Document doc(w, h, w * 4 + 12);
            doc.scramble();
            const std::vector<uint32_t> before = doc.pixels();
            startMove(doc);
            for (auto [dx, dy] : {std::pair<int64_t, int64_t>{0, 0},
                                  {3, -2},
                                  {-1, 1},
                                  {w - 1, 1 - h},
                                  {1 - w, h - 1}}) {
                if (std::abs(dx) >= w || std::abs(dy) >= h) continue;
                doc->move({double(dx), double(dy)});
                for (int64_t y = 0; y < h; ++y)
                    for (int64_t x = 0; x < w; ++x) {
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
    doc->move({16, 0});
    EXPECT_EQ(doc.picture(), before);
    doc->move({20, 0});
    EXPECT_EQ(doc.picture(), rows({"....RGBKRGBKRGBK", "....WWWWWWWWWWWW"}));
    doc->move({-20, 0});
    EXPECT_EQ(doc.picture(), rows({"RGBKRGBKRGBK....", "WWWWWWWWWWWW...."}));
    doc->move({1e300, 0});
    EXPECT_EQ(doc.picture(), rows({"................", "................"}));
    doc->move({2.4, -0.6}); // rounded to whole pixels
    EXPECT_EQ(doc.picture(), rows({"WWWWWWWWWWWWWWWW", "BKRGBKRGBKRGBKRG"}));
}

TEST(Move, DoesNothingWithoutASnapshot) {
    Document doc(2, 1);
    doc.draw("RG");
    doc->move({1, 0});
    EXPECT_EQ(doc.picture(), rows({"RG"}));
    startMove(doc);
    doc->move({std::nan(""), 0});
    EXPECT_EQ(doc.picture(), rows({"RG"}));

    auto orphan = DocumentController::make({});
    orphan->setContext(platform::BitmapContext::make(2, 1));
    orphan->move({1, 0});
    orphan->undoableMove({1, 0});
}

TEST(Move, UndoableMovesUndoAndRedo) {
    Document doc(3, 1);
    doc.draw("RG.");
    doc.event([&] { doc->undoableMove({1, 0}); });
    EXPECT_EQ(doc.picture(), rows({".RG"}));
    doc.undo();
    EXPECT_EQ(doc.picture(), rows({"RG."}));
    doc.redo();
    EXPECT_EQ(doc.picture(), rows({".RG"}));
    doc.undo();
    EXPECT_EQ(doc.picture(), rows({"RG."}));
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
            doc->flip(false);
            doc->flip(true);
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x)
                    ASSERT_EQ(doc.pixel(x, y), before[size_t((h - 1 - y) * w + x)]);
        }
    }
}

TEST(Flip, UndoFlipsBackAndRedoFlipsAgain) {
    Document doc(3, 2);
    doc.draw("RG.\nB..");
    auto recorder = Recorder::attach(*doc.controller);
    doc.event([&] { doc->flip(true); });
    EXPECT_EQ(doc.picture(), rows({"B..", "RG."}));
    EXPECT_EQ(recorder->count("showImage"), 1);
    doc.undo();
    EXPECT_EQ(doc.picture(), rows({"RG.", "B.."}));
    doc.redo();
    EXPECT_EQ(doc.picture(), rows({"B..", "RG."}));
    EXPECT_EQ(picture(*recorder->shownImage), doc.picture());
}

TEST(Rotate, TurnsSquaresAQuarterAndFourTurnsRestore) {
    for (int64_t n : sizes) {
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

TEST(Rotate, RightThenLeftRestoresWhatSurvivesForEveryShape) {
    for (int64_t w : sizes) {
        for (int64_t h : sizes) {
            Document doc(w, h);
            doc.scramble();
            const std::vector<uint32_t> before = doc.pixels();
            doc->rotate(Direction::right);
            doc->rotate(Direction::left);
            // Pixels that were turned off the bitmap are gone; the rest are back in place.
            const int64_t k = (w + h) / 2, m = (h - w) >= 0 ? (h - w) / 2 : -((w - h + 1) / 2);
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x) {
                    const int64_t tx = k - 1 - y, ty = x + m;
                    const bool kept = tx >= 0 && tx < w && ty >= 0 && ty < h;
                    ASSERT_EQ(doc.pixel(x, y), kept ? before[size_t(y * w + x)] : 0u)
                        << w << "x" << h << " at " << x << "," << y;
                }
        }
    }
}

TEST(Rotate, UndoTurnsBackAndRedoTurnsAgain) {
    Document doc(2, 2);
    doc.draw("R.\n..");
    doc.event([&] { doc->rotate(Direction::right); });
    EXPECT_EQ(doc.picture(), rows({".R", ".."}));
    doc.undo();
    EXPECT_EQ(doc.picture(), rows({"R.", ".."}));
    doc.redo();
    EXPECT_EQ(doc.picture(), rows({".R", ".."}));
}
