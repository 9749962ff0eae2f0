/*
 * Tests rectanglePixels and ellipsePixels. Fixed boxes are drawn as text pictures on a 7 × 5 or 7
 * × 7 grid. A sweep over every ellipse box up to 30 × 30 then checks the outline's rules: bounds,
 * symmetry, closure, corners and connection. It counts neighbours and flood-fills to do so, and
 * also checks that the filled form covers the outline without gaps.
 */
#include "hosts/studio/drawing/ShapeRaster.h"
#include "hosts/studio/drawing/tests/PixelPictures.h"

#include <gtest/gtest.h>

#include <random>

namespace dotloom::drawing {
namespace {

using test::asSet;
using test::lines;
using test::pictureOf;

// A box, whether it is filled, and the expected picture.
struct ShapeCase {
    PixelBox box;
    bool filled;
    std::string picture;
};

TEST(ShapeRaster, RectangleOutlinesAndFills) {
    // Boxes one pixel tall or wide must give a single line. Their top and bottom, or left and
    // right, are the same pixels.
    const std::vector<ShapeCase> cases{
        {{1, 1, 5, 3}, false, lines({".......", ".#####.", ".#...#.", ".#####.", "......."})},
        {{1, 1, 5, 3}, true, lines({".......", ".#####.", ".#####.", ".#####.", "......."})},
        {{0, 2, 6, 2}, false, lines({".......", ".......", "#######", ".......", "......."})},
        {{3, 0, 3, 4}, false, lines({"...#...", "...#...", "...#...", "...#...", "...#..."})},
    };
    for (const ShapeCase& c : cases) {
        const auto pixels = rectanglePixels(c.box, c.filled);
        EXPECT_EQ(pictureOf(pixels, 7, 5), c.picture);
        // The outline must not list a pixel twice, even where sides coincide.
        EXPECT_EQ(asSet(pixels).size(), pixels.size()) << "a pixel listed twice";
    }
}

TEST(ShapeRaster, EllipsesOfOddAndEvenBoxes) {
    // The cases cover an odd box (7 × 7), even boxes (6 × 4, and a filled 7 × 5), one-pixel lines,
    // and 3 × 3, which gives a ring around an empty centre.
    const std::vector<ShapeCase> cases{
        {{0, 0, 6, 6},
         false,
         lines({"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."})},
        {{0, 0, 5, 3},
         false,
         lines({".####..", "#....#.", "#....#.", ".####..", ".......", ".......", "......."})},
        {{0, 0, 6, 4},
         true,
         lines({"..###..", ".#####.", "#######", ".#####.", "..###..", ".......", "......."})},
        {{2, 0, 2, 6},
         false,
         lines({"..#....", "..#....", "..#....", "..#....", "..#....", "..#....", "..#...."})},
        {{0, 3, 6, 3},
         false,
         lines({".......", ".......", ".......", "#######", ".......", ".......", "......."})},
        {{0, 0, 2, 2},
         false,
         lines({".#.....", "#.#....", ".#.....", ".......", ".......", ".......", "......."})},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(pictureOf(ellipsePixels(c.box, c.filled), 7, 7), c.picture)
            << c.box.width() << "x" << c.box.height() << (c.filled ? " filled" : "");
}

using PixelSet = std::set<std::pair<int64_t, int64_t>>;

// Counts the set's pixels among the eight around (x, y), never the pixel itself.
int neighbours(const PixelSet& set, int64_t x, int64_t y) {
    int count = 0;
    for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && set.count({x + dx, y + dy})) ++count;
    return count;
}

// Flood fill through 8-neighbours, starting from the set's first pixel; it reads *set.begin(), so
// the set must not be empty. The set is connected when the fill reaches every pixel.
bool connected(const PixelSet& set) {
    PixelSet seen{*set.begin()};
    std::vector<std::pair<int64_t, int64_t>> pending{*set.begin()};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx)
                if (set.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
                    pending.push_back({x + dx, y + dy});
    }
    return seen.size() == set.size();
}

// Every ellipse of every box up to 30 × 30: inside its box and touching all four
// sides, symmetric about both middle lines, 8-connected, closed (each pixel has
// two neighbours once the box is three across), and with no L-shaped corner
// except where it alone holds a side of the box. A filled one covers its outline
// and has no gaps along a row.
TEST(ShapeRaster, EveryEllipseKeepsItsRules) {
    // All 900 width and height pairs from 1 to 30.
    for (int64_t width = 1; width <= 30; ++width)
        for (int64_t height = 1; height <= 30; ++height) {
            // The box sits at (3,2), so coordinates do not start at zero and the mirror formulas
            // must use left + right and top + bottom.
            const PixelBox box{3, 2, 3 + width - 1, 2 + height - 1};
            const auto pixels = ellipsePixels(box, false);
            const PixelSet set = asSet(pixels);
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            ASSERT_EQ(set.size(), pixels.size());
            std::set<int64_t> columns, rows;
            for (const auto& [x, y] : set) {
                ASSERT_TRUE(box.contains({x, y}));
                // Mirrors about the vertical middle line. Example: width 4 at left 3 has right 6,
                // so x = 3 pairs with 6.
                ASSERT_TRUE(set.count({box.left + box.right - x, y}));
                ASSERT_TRUE(set.count({x, box.top + box.bottom - y}));
                columns.insert(x);
                rows.insert(y);
                // Narrower boxes are lines, whose end pixels have one neighbour.
                if (width >= 3 && height >= 3) {
                    ASSERT_GE(neighbours(set, x, y), 2);
                }
                const bool horizontal = set.count({x - 1, y}) || set.count({x + 1, y});
                const bool vertical = set.count({x, y - 1}) || set.count({x, y + 1});
                // A pixel with both a horizontal and a vertical neighbour is an L-corner. It is
                // allowed only on the top or bottom with at most two pixels on its row, or on the
                // left or right with at most two in its column.
                if (horizontal && vertical && width >= 3 && height >= 3) {
                    int64_t onRow = 0, onColumn = 0;
                    for (const auto& [px, py] : set)
                        onRow += py == y, onColumn += px == x;
                    const bool holdsSide = (y == box.top || y == box.bottom) && onRow <= 2;
                    const bool holdsEnd = (x == box.left || x == box.right) && onColumn <= 2;
                    ASSERT_TRUE(holdsSide || holdsEnd) << "corner at " << x << "," << y;
                }
            }
            // The outline must touch all four sides of its box.
            ASSERT_TRUE(rows.count(box.top) && rows.count(box.bottom));
            ASSERT_TRUE(columns.count(box.left) && columns.count(box.right));
            ASSERT_TRUE(connected(set));

            const PixelSet filled = asSet(ellipsePixels(box, true));
            // The filled ellipse must include every outline pixel.
            for (const auto& p : set)
                ASSERT_TRUE(filled.count(p));
            for (const auto& [x, y] : filled) {
                ASSERT_TRUE(box.contains({x, y}));
                // Each run of filled pixels must end on an outline pixel; a run ending anywhere
                // else counts as a gap.
                if (!filled.count({x + 1, y}) && !set.count({x, y})) {
                    FAIL() << "gap after " << x;
                }
            }
        }
}

} // namespace
} // namespace dotloom::drawing
