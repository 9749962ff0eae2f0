/*
 * Tests of fillDrawnPath, which fills the inside of a pencil stroke that closes on itself. The
 * stroke helper drives brushPaint the way the canvas does and sets the first and last point fields
 * around the dabs. The cases cover when a stroke counts as closed, a fill that follows the drawing
 * order round a concave shape, mirrored copies, and undo of the stroke and fill together.
 */
#include "DocumentFixture.h"

using namespace dotloom;
using namespace dotloom::test;

namespace {

// A pencil stroke of 1-pixel dabs through `points`, as the canvas drives it.
void stroke(const Document& doc, const std::vector<PixelPoint>& points) {
    // The first point is set before any dab and the last one after all of them, the order in which
    // the canvas sets them.
    doc->currentOperationFirstPixelPoint = points.front();
    for (PixelPoint p : points)
        doc->brushPaint(doc->toolColorComponents, p, {1, 1});
    doc->currentOperationLastPixelPoint = points.back();
}

// Clockwise round the rectangle's edge from its top-left pixel, ending just below it.
std::vector<PixelPoint> ring(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    // For (0, 0, 2, 2) this gives (0,0) to (2,0), then (2,1), (2,2), (1,2), (0,2) and (0,1): eight
    // points ending below the start.
    std::vector<PixelPoint> points;
    for (int64_t x = x0; x <= x1; ++x)
        points.push_back({x, y0});
    for (int64_t y = y0 + 1; y <= y1; ++y)
        points.push_back({x1, y});
    for (int64_t x = x1 - 1; x >= x0; --x)
        points.push_back({x, y1});
    // Stops above y0 so the start pixel is not repeated.
    for (int64_t y = y1 - 1; y > y0; --y)
        points.push_back({x0, y});
    return points;
}

} // namespace

TEST(DrawnPathFill, FillsOnlyStrokesOfSevenPixelsEndingNextToTheirStart) {
    struct Case {
        std::vector<PixelPoint> stroke;
        bool fills;
    };
    // The second stroke skips (1, 0), leaving six pixels and no fill. The third has seven pixels
    // but ends two rows below its start.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}}, true},  // 7, ends diagonal
        {{{0, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}}, false},         // 6
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}, false}, // ends 2 away
        {ring(0, 0, 2, 2), true},
    };
    for (const Case& c : cases) {
        Document doc(3, 3);
        stroke(doc, c.stroke);
        doc->fillDrawnPath();
        // (1, 1) is never dabbed, so it is black only if the fill ran.
        EXPECT_EQ(symbol(doc.at({1, 1})), c.fills ? 'K' : '.');
    }
}

TEST(DrawnPathFill, FollowsTheStrokeInDrawingOrderAndPaintsTheToolColour) {
    // An L-shaped loop: its concave corner must not be cut across.
    Document doc(8, 5);
    doc.draw(".B......\n"
             ".B......\n"
             ".BBBB...\n"
             "........\n"
             "........");
    doc->toolColorComponents = colour('h');
    std::vector<PixelPoint> points;
    for (int64_t x = 0; x <= 2; ++x)
        points.push_back({x, 0});
    points.push_back({2, 1});
    for (int64_t x = 2; x <= 5; ++x)
        points.push_back({x, 2});
    points.push_back({5, 3});
    for (int64_t x = 5; x >= 0; --x)
        points.push_back({x, 4});
    for (int64_t y = 3; y >= 1; --y)
        points.push_back({0, y});
    stroke(doc, points);
    doc->fillDrawnPath();
    // The blue pixels inside come out 'h': the translucent tool colour replaces them instead of
    // blending with them.
    EXPECT_EQ(doc.picture(), rows({
                                 "hhh.....",
                                 "hhh.....",
                                 "hhhhhh..",
                                 "hhhhhh..",
                                 "hhhhhh..",
                             }));
}

TEST(DrawnPathFill, EachMirroredCopyClosesOnItsOwn) {
    Document doc(10, 6);
    // With both mirror axes on this 10 × 6 bitmap, the ring is copied to the right edge and to the
    // lower rows, and each copy is filled separately.
    doc->verticalSymmetry = doc->horizontalSymmetry = true;
    stroke(doc, ring(0, 0, 2, 2));
    doc->fillDrawnPath();
    EXPECT_EQ(doc.picture(), rows({
                                 "KKK....KKK",
                                 "KKK....KKK",
                                 "KKK....KKK",
                                 "KKK....KKK",
                                 "KKK....KKK",
                                 "KKK....KKK",
                             }));
}

TEST(DrawnPathFill, OneUndoTakesBackStrokeAndFillAndRedoBringsBothBack) {
    Document doc(5, 5);
    const std::string before = rows({
        ".....",
        ".GGG.",
        ".G.G.",
        ".GGG.",
        ".....",
    });
    doc.draw(before);
    doc->toolColorComponents = colour('R');
    // Stroke and fill happen in one event, and endTouch commits them as one transaction, so a
    // single undo removes both and brings back the green square and its clear centre.
    doc.event([&] {
        stroke(doc, ring(0, 0, 4, 4));
        doc->fillDrawnPath();
    });
    doc.endTouch();
    const std::string filled = doc.picture();
    EXPECT_EQ(filled, rows({"RRRRR", "RRRRR", "RRRRR", "RRRRR", "RRRRR"}));

    doc.undo();
    EXPECT_EQ(doc.picture(), before);
    doc.redo();
    EXPECT_EQ(doc.picture(), filled);
    doc.undo();
    EXPECT_EQ(doc.picture(), before);
}
