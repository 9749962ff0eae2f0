/*
 * Tests brushPaint's behaviour: clipping dabs to the bitmap, the order of symmetry mirrors,
 * checkered mode, skipping already recorded pixels together with their mirrors, the delegates'
 * notifications, and writing colours unblended. Pictures are compared as rows of symbols, one per
 * pixel, with '.' for an unpainted one.
 */
#include "DocumentFixture.h"
#include "Recorder.h"

using namespace dotloom;
using namespace dotloom::test;

namespace {

// Points come out in the record's iteration order, which the mirror test compares as the order in
// which pixels were touched.
std::vector<PixelPoint> recorded(const DocumentController& c) {
    std::vector<PixelPoint> points;
    for (const auto& [p, colour] : c.currentOperationPixelPoints)
        points.push_back(p);
    return points;
}

} // namespace

TEST(BrushPaint, ClipsDabsToTheBitmap) {
    Document doc(6, 5);
    // The 3 × 3 dab at (−1, −1) keeps only x 0..1, y 0..1. The B dab at (4, −2) keeps x 4..5, y
    // 0..1, and the G dab keeps only (5, 4).
    doc->brushPaint(colour('R'), {-1, -1}, {3, 3});
    doc->brushPaint(colour('G'), {5, 4}, {3, 3});
    doc->brushPaint(colour('B'), {4, -2}, {2, 4});
    doc->brushPaint(colour('K'), {-3, 2}, {3, 3}); // wholly left of the bitmap
    doc->brushPaint(colour('K'), {6, 0}, {3, 3});  // right of it
    doc->brushPaint(colour('K'), {0, 5}, {1, 1});
    doc->brushPaint(colour('K'), {-1, 0}, {1, 1});
    EXPECT_EQ(doc.picture(), rows({
                                 "RR..BB",
                                 "RR..BB",
                                 "......",
                                 "......",
                                 ".....G",
                             }));
}

TEST(BrushPaint, ClippingMatchesTheSquareOnTheBitmapForEverySize) {
    for (int64_t n : sizes) {
        for (int64_t ax : {int64_t(-3), int64_t(-1), int64_t(0), n - 2, n - 1, n}) {
            for (int64_t w : {1, 2, 3}) {
                Document doc(n, n);
                // The anchor's y is one less than its x, so the two axes clip differently for the
                // same anchor.
                doc->brushPaint(colour('R'), {ax, ax - 1}, {w, w});
                for (int64_t y = 0; y < n; ++y)
                    for (int64_t x = 0; x < n; ++x) {
                        const bool inDab = x >= ax && x < ax + w && y >= ax - 1 && y < ax - 1 + w;
                        ASSERT_EQ(symbol(doc.at({x, y})), inDab ? 'R' : '.')
                            << "n=" << n << " anchor=" << ax << " w=" << w << " at " << x << ","
                            << y;
                    }
                const std::string painted = doc.picture();
                // Only pixels on the bitmap are recorded, so the record's size matches the painted
                // count.
                EXPECT_EQ(doc->currentOperationPixelPoints.size(),
                          size_t(std::count(painted.begin(), painted.end(), 'R')));
            }
        }
    }
}

TEST(BrushPaint, MirrorsInTheOrderTouchedHorizontalBothVertical) {
    Document doc;
    doc->horizontalSymmetry = doc->verticalSymmetry = true;
    doc->brushPaint(colour('R'), {2, 5}, {1, 1});
    // Horizontal symmetry reflects y, 5 ↔ 10 (16 − 1 − 5), and vertical symmetry reflects x, 2 ↔
    // 13, in a 16 × 16 picture. The four points are touched in this order.
    EXPECT_EQ(recorded(*doc.controller),
              (std::vector<PixelPoint>{{2, 5}, {2, 10}, {13, 10}, {13, 5}}));

    Document vertical;
    vertical->verticalSymmetry = true;
    vertical->brushPaint(colour('R'), {2, 5}, {1, 1});
    EXPECT_EQ(recorded(*vertical.controller), (std::vector<PixelPoint>{{2, 5}, {13, 5}}));

    Document horizontal;
    horizontal->horizontalSymmetry = true;
    horizontal->brushPaint(colour('R'), {2, 5}, {1, 1});
    EXPECT_EQ(recorded(*horizontal.controller), (std::vector<PixelPoint>{{2, 5}, {2, 10}}));
}

TEST(BrushPaint, BothSymmetriesMakeEveryPictureSymmetricForEverySize) {
    for (int64_t w : sizes) {
        for (int64_t h : {int64_t(1), int64_t(4), int64_t(7), w}) {
            Document doc(w, h);
            doc->horizontalSymmetry = doc->verticalSymmetry = true;
            // A few strokes through the middle and the edges.
            doc->brushPaint(colour('R'), {0, 0}, {2, 2});
            doc->brushPaint(colour('G'), {w / 2, h / 3}, {1, 1});
            doc->brushPaint(colour('B'), {w - 2, h / 2}, {3, 1});
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x) {
                    ASSERT_EQ(doc.at({x, y}), doc.at({w - 1 - x, y})) << w << "x" << h;
                    ASSERT_EQ(doc.at({x, y}), doc.at({x, h - 1 - y})) << w << "x" << h;
                }
        }
    }
}

TEST(BrushPaint, CheckeredModePaintsOnlyPixelsOfOddParity) {
    Document doc(4, 3);
    doc->checkeredDrawingMode = true;
    // Only pixels with odd x + y are painted. The first dab paints (1, 0) and (0, 1), and the
    // second paints (2, 1) and (3, 2), with sums 1, 1, 3 and 5.
    doc->brushPaint(colour('R'), {0, 0}, {2, 2});
    doc->brushPaint(colour('G'), {2, 1}, {2, 2});
    EXPECT_EQ(doc.picture(), rows({
                                 ".R..",
                                 "R.G.",
                                 "...G",
                             }));
}

TEST(BrushPaint, CheckeredMirrorsObeyTheSameCheckerboard) {
    Document doc(16, 2);
    doc->checkeredDrawingMode = doc->verticalSymmetry = true;
    // (0, 0) has the even sum 0 and stays unpainted, while its mirror (15, 0) has sum 15 and is
    // painted.
    doc->brushPaint(colour('R'), {0, 0}, {1, 1});
    EXPECT_EQ(doc.picture(), rows({
                                 "...............R",
                                 "................",
                             }));
    // Only the painted mirror is recorded.
    EXPECT_EQ(recorded(*doc.controller), (std::vector<PixelPoint>{{15, 0}}));
}

TEST(BrushPaint, ARecordedPositionIsSkippedWithItsMirrors) {
    Document doc(6, 1);
    doc.draw("GGGGGG");
    doc->brushPaint(colour('R'), {1, 0}, {1, 1});
    doc->verticalSymmetry = true;
    // The dab covers x 0..2, with mirrors 5, 4 and 3. The recorded (1, 0) is skipped and so is its
    // mirror (4, 0), leaving five recorded pixels that all held G.
    doc->brushPaint(colour('B'), {0, 0}, {3, 1});
    // (1, 0) was recorded by the first dab, so neither it nor (4, 0) are painted.
    EXPECT_EQ(doc.picture(), rows({"BRBBGB"}));
    for (const auto& [p, before] : doc->currentOperationPixelPoints)
        EXPECT_EQ(symbol(before), 'G') << p.x;
    EXPECT_EQ(doc->currentOperationPixelPoints.size(), 5u);
}

TEST(BrushPaint, NotifiesRecentColoursAboveOpacity32AndParticlesWithTheRawAnchor) {
    Document doc;
    auto recorder = Recorder::attach(*doc.controller);
    doc->brushPaint(makeColor(1, 2, 3, 32), {0, 0}, {1, 1});
    doc->brushPaint(makeColor(1, 2, 3, 33), {1, 0}, {1, 1});
    doc->brushPaint(ColorComponents::clear, {2, 0}, {1, 1});
    doc->brushPaint(makeColor(255, 0, 0, 128, platform::ColorSpace::displayP3), {-1, -1}, {3, 3});
    doc->brushPaint(colour('R'), {4, 4}, {0, 3});  // nothing to paint, still notifies
    doc->brushPaint(colour('R'), {-3, 5}, {3, 3}); // off the bitmap: silent

    // Opacity 32 and clear are not reported as recent colours, while 33, the P3 dab and the
    // zero-width dab are, giving three.
    ASSERT_EQ(recorder->recentColors.size(), 3u);
    EXPECT_EQ(recorder->recentColors[0].opacity, 33);
    EXPECT_EQ(recorder->recentColors[1].colorSpace, platform::ColorSpace::displayP3);
    // Every call but the last, which lies wholly off the bitmap, reaches the particles delegate.
    // The fourth call, the P3 dab, keeps its anchor (−1, −1) although it is clipped.
    ASSERT_EQ(recorder->particles.size(), 5u);
    EXPECT_EQ(recorder->particles[3].second, (PixelPoint{-1, -1}));
    const ColorComponents p3 = makeColor(255, 0, 0, 128, platform::ColorSpace::displayP3);
    EXPECT_EQ(recorder->particles[3].first, uiColor(p3));
    // Painting alone raises no documentChanged notification.
    EXPECT_EQ(recorder->count("documentChanged"), 0);
}

TEST(BrushPaint, WritesTheColourAsItIsWithoutBlending) {
    Document doc(1, 1);
    doc.draw("B");
    // The pixel ends as the dab's own colour, not a mix with the B beneath.
    doc->brushPaint(colour('h'), {0, 0}, {1, 1});
    EXPECT_EQ(doc.picture(), rows({"h"}));
}
