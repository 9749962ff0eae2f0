/*
 * Tests how the document controller reads colours and flood-fills. Sampling returns stored
 * channels tagged sRGB, and clear outside the bitmap. Eyedropping reports only fully opaque pixels
 * to the editor delegate. Fill paints the four-way connected region of the start colour. The fill
 * tests pin down what is recorded in currentOperationPixelPoints, the start colour kept in
 * fillFromColorComponents, the bound of 2048 pixels per call and the upward-first visiting order,
 * using the fixture's Document wrapper and picture symbols.
 */
#include "DocumentFixture.h"
#include "Recorder.h"

using namespace dotloom;
using namespace dotloom::test;

TEST(ColorSampling, ReadsStoredChannelsAsSRGBAndClearOffTheBitmap) {
    Document doc(4, 3);
    // Stored with a displayP3 tag, yet read back tagged sRGB with the same channel numbers.
    doc.set({1, 2}, makeColor(255, 128, 0, 255, platform::ColorSpace::displayP3));
    const ColorComponents c = doc->getColorComponents({1, 2});
    EXPECT_EQ(c.colorSpace, platform::ColorSpace::sRGB);
    EXPECT_EQ(std::tuple(c.red, c.green, c.blue, c.opacity), std::tuple(255, 128, 0, 255));
    // Points beside the sprite read no memory (ASan watches) and come back clear.
    for (PixelPoint p :
         {PixelPoint{-1, 0}, PixelPoint{4, 0}, PixelPoint{0, 3}, PixelPoint{INT64_MIN, INT64_MAX}})
        EXPECT_EQ(symbol(doc->getColorComponents(p)), '.');
}

TEST(ColorSampling, EyedropReportsOnlyOpaqueColoursAndChangesNothing) {
    Document doc(3, 1);
    doc.draw("R");
    doc.set({1, 0}, makeColor(1, 2, 3, 254));
    auto recorder = Recorder::attach(*doc.controller);
    doc->toolColorComponents = colour('G');
    // x runs from -1 to 3 across a 3-wide row: two points off the bitmap, the opaque R, the pixel
    // at opacity 254 and the clear one; only x = 0 may be reported.
    for (int64_t x = -1; x <= 3; ++x)
        doc->eyedrop({x, 0});
    ASSERT_EQ(recorder->eyedrops.size(), 1u);
    EXPECT_EQ(symbol(recorder->eyedrops[0].first), 'R');
    EXPECT_EQ(recorder->eyedrops[0].second, (PixelPoint{0, 0}));
    // Eyedropping leaves the tool colour, the tool and the pending pixel changes as they were; the
    // colour goes only to the delegate.
    EXPECT_EQ(symbol(doc->toolColorComponents), 'G');
    EXPECT_EQ(doc->tool(), Tool(PencilTool{1}));
    EXPECT_TRUE(doc->currentOperationPixelPoints.empty());
}

TEST(FloodFill, FillsTheFourWayRegionOfTheStartColour) {
    Document doc(6, 5);
    doc.draw("..B...\n"
             ".B.B..\n"
             "B...B.\n"
             ".B.B..\n"
             "..B..B");
    doc->toolColorComponents = colour('R');
    doc->horizontalSymmetry = doc->verticalSymmetry = true; // fills ignore symmetry
    doc->fill({2, 2});
    EXPECT_EQ(doc.picture(), rows({
                                 "..B...",
                                 ".BRB..",
                                 "BRRRB.",
                                 ".BRB..",
                                 "..B..B",
                             }));
    // Only the five pixels inside the diamond change, each recorded once, and the clear start
    // colour is kept.
    EXPECT_EQ(doc->currentOperationPixelPoints.size(), 5u);
    EXPECT_EQ(symbol(*doc->fillFromColorComponents), '.');
}

TEST(FloodFill, AllClearColoursAreOneRegionAndUndoRestoresTheirExactBytes) {
    Document doc(3, 1);
    doc.set({0, 0}, makeColor(10, 20, 30, 0));
    doc.set({2, 0}, makeColor(40, 50, 60, 0, platform::ColorSpace::displayP3));
    // The two clear pixels differ in hidden channels and space tag, yet they join the clear start
    // pixel's region; undo must restore those exact bytes, not a generic clear.
    doc->fill({1, 0});
    EXPECT_EQ(doc.picture(), rows({"KKK"}));
    doc.endTouch();
    doc.undo();
    EXPECT_EQ(doc.at({0, 0}).red, 10);
    EXPECT_EQ(doc.at({2, 0}).blue, 60);
}

TEST(FloodFill, MatchesOpaqueColoursWhateverTheirSpaceTag) {
    Document doc(2, 1);
    doc.set({0, 0}, makeColor(9, 9, 9));
    doc.set({1, 0}, makeColor(9, 9, 9, 255, platform::ColorSpace::displayP3));
    doc->fill({0, 0});
    EXPECT_EQ(doc.picture(), rows({"KK"}));
}

TEST(FloodFill, FillingWithTheStartColourChangesNothing) {
    Document doc(2, 2);
    doc->toolColorComponents = ColorComponents::clear;
    // The tool colour equals the clear start colour, so nothing is recorded, but the start colour
    // is still remembered.
    doc->fill({0, 0});
    EXPECT_TRUE(doc->currentOperationPixelPoints.empty());
    EXPECT_EQ(symbol(*doc->fillFromColorComponents), '.');
}

TEST(FloodFill, AStartOffTheBitmapPaintsNothingAndKeepsTheLastStartColour) {
    Document doc(4, 4);
    doc->fill({1, 1});
    ASSERT_TRUE(doc->fillFromColorComponents);
    doc->currentOperationPixelPoints.clear();
    doc->toolColorComponents = colour('G');
    for (PixelPoint p : {PixelPoint{-1, 0}, PixelPoint{0, 4}, PixelPoint{INT64_MAX, 0}})
        doc->fill(p);
    EXPECT_TRUE(doc->currentOperationPixelPoints.empty());
    EXPECT_EQ(symbol(*doc->fillFromColorComponents), '.');
}

TEST(FloodFill, StopsAfter2048PixelsAndASecondFillGoesOn) {
    for (int64_t n : {int64_t(16), int64_t(45), int64_t(64)}) {
        Document doc(n, n);
        doc->fill({n / 2, n / 2});
        // For n = 16 all 256 pixels fill; for n = 45 all 2025 fill, just under the bound; for n =
        // 64 only 2048 of 4096 fill.
        const size_t expected = std::min<size_t>(size_t(n * n), 2048);
        EXPECT_EQ(doc->currentOperationPixelPoints.size(), expected);
        const std::string p = doc.picture();
        EXPECT_EQ(size_t(std::count(p.begin(), p.end(), 'K')), expected);
        for (const auto& [point, before] : doc->currentOperationPixelPoints)
            ASSERT_EQ(symbol(before), '.');
    }
    Document doc(64, 64);
    doc->fill({0, 0});
    doc.endTouch();
    PixelPoint unchanged{};
    // Finds a pixel the first fill left clear, so a second fill from there covers the rest: 2048 +
    // 2048 = 4096.
    for (int64_t i = 0; i < 64 * 64; ++i)
        if (doc.at({i % 64, i / 64}).opacity == 0) unchanged = {i % 64, i / 64};
    doc->fill(unchanged);
    const std::string p = doc.picture();
    EXPECT_EQ(std::count(p.begin(), p.end(), 'K'), 4096);
}

TEST(FloodFill, VisitsDepthFirstUpwardsFirst) {
    // With the bound at 2048 of a 64 × 64 bitmap from the bottom-left corner, the
    // order decides the painted half: up first, then down, left and right.
    Document doc(64, 64);
    doc->fill({0, 63});
    // The first pixels painted run straight up column 0.
    const auto& entries = doc->currentOperationPixelPoints.entries();
    // With up tried first, a depth-first search climbs column 0 from y = 63 to y = 0 before
    // anything else.
    for (int64_t i = 0; i < 64; ++i)
        ASSERT_EQ(entries[size_t(i)].point, (PixelPoint{0, 63 - i}));
    // At (0, 0) up and left are off the bitmap and down is already painted, so the 65th pixel is
    // the right neighbour (1, 0).
    EXPECT_EQ(entries[64].point, (PixelPoint{1, 0}));
}
