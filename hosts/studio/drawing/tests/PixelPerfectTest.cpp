/*
 * Tests PixelPerfect, which names the L-corners of a stroke, and DabPainter, which paints dabs and
 * can take pixels back. Each stroke is painted red inside one document transaction, so a single
 * undo and redo cover all of it. The tests also check painting with vertical symmetry, checkered
 * mode, a clipping selection and wide dabs.
 */
#include "hosts/studio/drawing/PixelPerfect.h"
#include "hosts/studio/drawing/DabPainter.h"
#include "hosts/studio/drawing/LineRule.h"
#include "kit/document/tests/DocumentFixture.h"

#include <gtest/gtest.h>

namespace dotloom::drawing {
namespace {

using dotloom::test::Document;
using dotloom::test::rows;

// A stroke over `pixels`, painted red through the painter, with L-corners taken
// back as it goes when `pixelPerfect`.
void stroke(Document& document, const std::vector<PixelPoint>& pixels, bool pixelPerfect,
            const SelectionMask* selection = nullptr) {
    // All dabs fall between beginTransaction and commitTransaction, which is why one undo restores
    // the picture from before the stroke.
    document.event([&] {
        document->beginTransaction("Pencil");
        document->toolColorComponents = dotloom::test::colour('R');
        // Ink::paint at size 1. A null selection leaves the whole sprite paintable.
        DabPainter painter(*document.controller, Ink::paint, 1, selection);
        PixelPerfect corners;
        for (const PixelPoint p : pixels) {
            // Each pixel is painted before corners.add sees it, so a corner named afterwards is
            // always a pixel that was already painted.
            painter.dab(p);
            if (!pixelPerfect) continue;
            if (const auto corner = corners.add(p)) painter.takeBack(*corner);
        }
        document->commitTransaction();
    });
}

// Two turns of a stair, then a flat run of three pixels.
const std::vector<PixelPoint> staircase{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}};

TEST(PixelPerfect, NamesEachCornerOnceAsTheStrokeGoes) {
    PixelPerfect corners;
    std::vector<PixelPoint> taken;
    for (const PixelPoint p : staircase)
        if (const auto corner = corners.add(p)) taken.push_back(*corner);
    // Only (1,0) and (2,1) are named. The picture below shows that (2,2) stays painted.
    EXPECT_EQ(taken, (std::vector<PixelPoint>{{1, 0}, {2, 1}}));
    // Straight runs and repeats of the last pixel are no corners.
    corners.reset();
    for (const PixelPoint p : linePixels({0, 5}, {6, 5}))
        EXPECT_FALSE(corners.add(p));
    EXPECT_FALSE(corners.add({6, 5}));
}

TEST(PixelPerfect, TakesCornersBackToWhatWasUnderThemAndUndoesAsDrawn) {
    Document document(5, 3);
    // Green and blue sit under the two corners, so taking them back must restore those colours,
    // not clear them.
    document.draw(rows({".G...", "..B..", "....."}));
    stroke(document, staircase, true);
    EXPECT_EQ(document.picture(), rows({"RG...", ".RB..", "..RRR"}));
    document.undo();
    EXPECT_EQ(document.picture(), rows({".G...", "..B..", "....."}));
    document.redo();
    EXPECT_EQ(document.picture(), rows({"RG...", ".RB..", "..RRR"}));

    // Without pixel-perfect, every pixel of the staircase stays red, for comparison.
    Document plain(5, 3);
    stroke(plain, staircase, false);
    EXPECT_EQ(plain.picture(), rows({"RR...", ".RR..", "..RRR"}));
}

TEST(PixelPerfect, APixelTakenBackIsPaintedAgainWhenTheStrokeReturns) {
    Document document(4, 3);
    // The stroke returns over (1,1) and (1,0). (1,0) is taken back at first but painted again on
    // the way back, while (1,1) ends unpainted.
    stroke(document, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {1, 1}, {1, 0}, {2, 0}}, true);
    EXPECT_EQ(document.picture(), rows({"RRR.", "..R.", "...."}));
}

TEST(DabPainter, SymmetryAndCheckeredApplyAndASelectionClips) {
    Document document(6, 4);
    // Each dab is mirrored to column 5 − x on this 6-wide sprite, e.g. (1,1) also paints (4,1).
    document->verticalSymmetry = true;
    stroke(document, linePixels({0, 0}, {2, 2}), false);
    EXPECT_EQ(document.picture(), rows({"R....R", ".R..R.", "..RR..", "......"}));

    Document checkered(6, 4);
    checkered->checkeredDrawingMode = true;
    // Along row 1 only the even columns take paint.
    stroke(checkered, linePixels({0, 1}, {5, 1}), false);
    EXPECT_EQ(checkered.picture(), rows({"......", "R.R.R.", "......", "......"}));

    Document clipped(6, 4);
    clipped.draw(rows({"GGGGGG", "GGGGGG", "GGGGGG", "GGGGGG"}));
    // The selection is columns 2 and 3, so of the line (0,0)–(5,3) only (2,1) and (3,2) turn red.
    const SelectionMask selection = SelectionMask::rectangle(6, 4, {2, 0, 3, 3});
    stroke(clipped, linePixels({0, 0}, {5, 3}), false, &selection);
    EXPECT_EQ(clipped.picture(), rows({"GGGGGG", "GGRGGG", "GGGRGG", "GGGGGG"}));
    clipped.undo();
    EXPECT_EQ(clipped.picture(), rows({"GGGGGG", "GGGGGG", "GGGGGG", "GGGGGG"}));
}

TEST(DabPainter, WideDabsAreCentredOnThePixel) {
    Document document(6, 5);
    document.event([&] {
        document->beginTransaction("Rectangle");
        document->toolColorComponents = dotloom::test::colour('B');
        // The 3-wide dab covers 1..3 around (2,2). The 2-wide dab at (4,0) extends right and down,
        // covering (4..5, 0..1).
        DabPainter(*document.controller, Ink::paint, 3).dabsCentredOn({{2, 2}});
        DabPainter(*document.controller, Ink::paint, 2).dabsCentredOn({{4, 0}});
        document->commitTransaction();
    });
    EXPECT_EQ(document.picture(), rows({"....BB", ".BBBBB", ".BBB..", ".BBB..", "......"}));
}

} // namespace
} // namespace dotloom::drawing
