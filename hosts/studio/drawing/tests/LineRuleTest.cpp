/*
 * Tests linePixels, snapAngle and shapeBox. Fixed lines are drawn as text pictures on a 6 × 3 grid
 * and compared in both directions. A seeded random sweep checks each line's rules against the
 * exact line. Table cases pin the snapped ends and the boxes the square and centre modifiers give.
 */
#include "hosts/studio/drawing/LineRule.h"
#include "hosts/studio/drawing/ShapeBox.h"
#include "hosts/studio/drawing/tests/PixelPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace dotloom::drawing {
namespace {

using test::lines;
using test::pictureOf;

// Ends of a line and its expected picture on the 6 × 3 grid.
struct LineCase {
    PixelPoint from, to;
    std::string picture;
};

TEST(LineRule, DrawsTheSamePixelsInBothDirections) {
    const std::vector<LineCase> cases{
        {{0, 0}, {5, 0}, lines({"######", "......", "......"})},
        {{1, 0}, {1, 2}, lines({".#....", ".#....", ".#...."})},
        {{0, 0}, {2, 2}, lines({"#.....", ".#....", "..#..."})},
        {{0, 0}, {5, 2}, lines({"##....", "..##..", "....##"})},
        {{0, 2}, {5, 0}, lines({"....##", "..##..", "##...."})},
        {{0, 0}, {4, 1}, lines({"##....", "..###.", "......"})},
    };
    for (const LineCase& c : cases) {
        const auto forward = linePixels(c.from, c.to);
        auto backward = linePixels(c.to, c.from);
        EXPECT_EQ(pictureOf(forward, 6, 3), c.picture) << c.from.x << "," << c.from.y;
        // Reversing the backward list makes the comparison check drawing order, not just the same
        // set of pixels.
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(forward.front(), c.from);
        EXPECT_EQ(forward.back(), c.to);
    }
}

// Every line over many random ends: both ends included, one pixel per step of
// the longer axis, 8-connected, within half a pixel of the true line, and the
// same pixels drawn backwards.
TEST(LineRule, KeepsItsRulesForRandomEnds) {
    // The fixed seed makes every run check the same 4000 pairs, so a failure repeats.
    std::mt19937 random(28);
    // Coordinates can be negative, and both ends can be equal, which gives zero steps and a single
    // pixel.
    std::uniform_int_distribution<int64_t> coordinate(-40, 40);
    for (int i = 0; i < 4000; ++i) {
        const PixelPoint a{coordinate(random), coordinate(random)};
        const PixelPoint b{coordinate(random), coordinate(random)};
        const auto pixels = linePixels(a, b);
        auto back = linePixels(b, a);
        std::reverse(back.begin(), back.end());
        ASSERT_EQ(pixels, back);
        const int64_t dx = b.x - a.x, dy = b.y - a.y;
        // The number of steps is the longer axis. Example: (0,0) to (5,2) takes 5 steps, so six
        // pixels.
        const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
        ASSERT_EQ(pixels.size(), size_t(steps + 1));
        ASSERT_EQ(pixels.front(), a);
        ASSERT_EQ(pixels.back(), b);
        // A distance of 1 between neighbours rules out repeats (0) and gaps (2).
        for (size_t k = 1; k < pixels.size(); ++k)
            ASSERT_EQ(std::max(std::llabs(pixels[k].x - pixels[k - 1].x),
                               std::llabs(pixels[k].y - pixels[k - 1].y)),
                      1);
        for (const PixelPoint& p : pixels) {
            // Distance along the shorter axis from the true line.
            if (std::llabs(dx) >= std::llabs(dy)) {
                // When the ends are equal, dx and dy are both 0 and this branch runs, so the
                // divisor 1 avoids dividing by zero. Example: for (0,0) to (5,2) at x=1 the exact
                // y is 0.4, so the pixel must be at y 0.
                const double y = double(a.y) + double(dy) * double(p.x - a.x) / double(dx ? dx : 1);
                ASSERT_LE(std::fabs(double(p.y) - y), 0.5);
            } else {
                // Here |dy| > |dx|, so dy is never zero.
                const double x = double(a.x) + double(dx) * double(p.y - a.y) / double(dy);
                ASSERT_LE(std::fabs(double(p.x) - x), 0.5);
            }
        }
    }
}

// Where a drag from the origin ends, and where it should snap to.
struct SnapCase {
    PixelPoint to, snapped;
};

TEST(AngleSnap, TurnsToMultiplesOfFifteenDegreesWithExactSteps) {
    // Example for 90°: (-1,9) is 83.7°, sector 6, step (0,1), 9 steps, so (0,9). Example for 60°:
    // (3,-7) is 66.8°, sector 4, step 1:2, (3+14)/5 = 3.4, which rounds to 3 steps, so (3,-6).
    const std::vector<SnapCase> cases{
        {{10, 1}, {10, 0}},   // 0°
        {{-1, 9}, {0, 9}},    // 90°, upwards on screen
        {{7, 6}, {7, 7}},     // 45°: both 6.5 → 7 steps
        {{-9, -4}, {-8, -4}}, // 30° as exact 2:1 steps
        {{3, -7}, {3, -6}},   // 60° as exact 1:2 steps
        {{0, 0}, {0, 0}},     // no drag
    };
    for (const SnapCase& c : cases)
        EXPECT_EQ(snapAngle({0, 0}, c.to), c.snapped) << c.to.x << "," << c.to.y;
    // 15° keeps the drag's length along the true angle.
    const PixelPoint fifteen = snapAngle({5, 5}, {25, 10});
    EXPECT_EQ(fifteen, (PixelPoint{5 + 20, 5 + 5}));
}

// A drag with its modifiers and the box it should give.
struct BoxCase {
    PixelPoint pressed, current;
    bool square, fromCentre;
    PixelBox box;
};

TEST(ShapeBox, SquareAndCentreModifiers) {
    // The second case swaps the ends and gets the same box. The fourth squares (-2,-5) to (-5,-5),
    // giving the corner (1,0).
    const std::vector<BoxCase> cases{
        {{2, 3}, {6, 5}, false, false, {2, 3, 6, 5}}, {{6, 5}, {2, 3}, false, false, {2, 3, 6, 5}},
        {{2, 3}, {6, 5}, true, false, {2, 3, 6, 7}},  {{6, 5}, {4, 0}, true, false, {1, 0, 6, 5}},
        {{5, 5}, {7, 6}, false, true, {3, 4, 7, 6}},  {{5, 5}, {7, 6}, true, true, {3, 3, 7, 7}},
    };
    for (const BoxCase& c : cases)
        EXPECT_EQ(shapeBox(c.pressed, c.current, c.square, c.fromCentre), c.box)
            << c.current.x << "," << c.current.y << " " << c.square << c.fromCentre;
}

} // namespace
} // namespace dotloom::drawing
