/*
 * Tests SelectionMask and FloatingPiece. Masks are built from rectangles, the wand and the lasso,
 * then combined and inverted. A piece is lifted from a document, then moved, flipped, rotated and
 * pasted. Masks and images are compared as text pictures.
 */
#include "hosts/studio/drawing/FloatingPiece.h"
#include "hosts/studio/drawing/SelectionMask.h"
#include "kit/document/tests/DocumentFixture.h"

#include <gtest/gtest.h>

namespace dotloom::drawing {
namespace {

using dotloom::test::Document;
using dotloom::test::rows;

// Draws a mask over its own size.
std::string pictureOf(const SelectionMask& mask) {
    std::string text;
    for (int64_t y = 0; y < mask.height(); ++y) {
        for (int64_t x = 0; x < mask.width(); ++x)
            text += mask.contains({x, y}) ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST(SelectionMask, RectanglesAddSubtractAndInvert) {
    SelectionMask mask = SelectionMask::rectangle(6, 4, {1, 0, 3, 2});
    // The box {3,1,8,3} runs past width 6 and is cut to columns 3–5.
    mask.combine(SelectionMask::rectangle(6, 4, {3, 1, 8, 3}), SelectionMask::Combine::add);
    EXPECT_EQ(pictureOf(mask), rows({".###..", ".#####", ".#####", "...###"}));
    mask.combine(SelectionMask::rectangle(6, 4, {2, 1, 4, 1}), SelectionMask::Combine::subtract);
    EXPECT_EQ(pictureOf(mask), rows({".###..", ".#...#", ".#####", "...###"}));
    // The hole cut at row 1 does not shrink the box, which still runs over columns 1–5 and rows
    // 0–3.
    EXPECT_EQ(mask.box(), (PixelBox{1, 0, 5, 3}));
    mask.invert();
    EXPECT_EQ(pictureOf(mask), rows({"#...##", "#.###.", "#.....", "###..."}));
    // Replacing with an empty mask of the same size leaves nothing selected, so box() is absent.
    mask.combine(SelectionMask(6, 4), SelectionMask::Combine::replace);
    EXPECT_TRUE(mask.empty());
    EXPECT_EQ(mask.box(), std::nullopt);
    // Adding to no selection at all starts one.
    SelectionMask none;
    // A default mask has no size; adding takes the 6 × 4 of the other mask, whose box is cut to
    // the single pixel (0,0).
    none.combine(SelectionMask::rectangle(6, 4, {-3, -3, 0, 0}), SelectionMask::Combine::add);
    EXPECT_EQ(pictureOf(none), rows({"#.....", "......", "......", "......"}));
}

TEST(SelectionMask, MagicWandContiguousOrAllMatching) {
    Document document(6, 3);
    document.draw(rows({"RR.R..", "R..RR.", "RR...R"}));
    // The red (3,0) is not joined to the start, and (5,2) touches red only diagonally, so
    // contiguous mode leaves both out.
    EXPECT_EQ(pictureOf(SelectionMask::wand(document.context(), {0, 0}, true)),
              rows({"##....", "#.....", "##...."}));
    EXPECT_EQ(pictureOf(SelectionMask::wand(document.context(), {0, 0}, false)),
              rows({"##.#..", "#..##.", "##...#"}));
    // Starting on a blank pixel selects only the blank region joined to it; (4,0), (5,0) and (5,1)
    // are cut off by red.
    EXPECT_EQ(pictureOf(SelectionMask::wand(document.context(), {2, 1}, true)),
              rows({"..#...", ".##...", "..###."}));
    // x = 6 is one past the right edge.
    EXPECT_TRUE(SelectionMask::wand(document.context(), {6, 0}, true).empty());
}

TEST(SelectionMask, LassoTakesWhatThePathEncloses) {
    // Closing the path from (1,4) back to (1,0) runs down column 1, so that column is selected in
    // every row through y 4.
    const SelectionMask mask = SelectionMask::lasso(7, 6, {{1, 0}, {5, 4}, {1, 4}});
    EXPECT_EQ(pictureOf(mask),
              rows({".#.....", ".##....", ".###...", ".####..", ".#####.", "......."}));
    // A path that goes nowhere still selects its pixel.
    EXPECT_EQ(pictureOf(SelectionMask::lasso(3, 2, {{1, 1}})), rows({"...", ".#."}));
}

TEST(FloatingPiece, LiftsMovesFlipsTurnsAndBecomesAPicture) {
    Document document(5, 4);
    document.draw(rows({"RGB..", "KWY..", ".....", "....."}));
    SelectionMask selection = SelectionMask::rectangle(5, 4, {0, 0, 2, 1});
    // A 3 × 2 rectangle without (1,1): the lifted image has a clear pixel there, while the box
    // keeps its full size.
    selection.set({1, 1}, false);
    FloatingPiece piece = FloatingPiece::lift(document.context(), selection);
    EXPECT_EQ(piece.box(), (PixelBox{0, 0, 2, 1}));
    EXPECT_EQ(dotloom::test::picture(*piece.image()), rows({"RGB", "K.Y"}));
    // The moved box is {3,3,5,4}. (4,4) is the old hole, and selection(5,4) cuts column 5 and row
    // 4 off the sprite, leaving only (3,3) and (4,3).
    piece.moveBy(3, 3);
    EXPECT_TRUE(piece.covers({3, 3}));
    EXPECT_FALSE(piece.covers({4, 4}));
    EXPECT_EQ(pictureOf(piece.selection(5, 4)), rows({".....", ".....", ".....", "...##"}));
    // flip(false) mirrors left to right, and flip(true) top to bottom. rotate(true) turns
    // clockwise and rotate(false) turns back.
    piece.flip(false);
    EXPECT_EQ(dotloom::test::picture(*piece.image()), rows({"BGR", "Y.K"}));
    piece.rotate(true);
    EXPECT_EQ(dotloom::test::picture(*piece.image()), rows({"YB", ".G", "KR"}));
    piece.rotate(false);
    piece.flip(true);
    EXPECT_EQ(dotloom::test::picture(*piece.image()), rows({"Y.K", "BGR"}));
    // A pasted image gets a box of its own size at the given point.
    const FloatingPiece pasted = FloatingPiece::fromImage(*piece.image(), {0, 0});
    EXPECT_EQ(pasted.box(), (PixelBox{0, 0, 2, 1}));
    EXPECT_TRUE(pasted.covers({1, 0})) << "a pasted picture belongs whole, clear pixels too";
    // Lifting with nothing selected gives an empty piece.
    EXPECT_TRUE(FloatingPiece::lift(document.context(), SelectionMask(5, 4)).empty());
}

} // namespace
} // namespace dotloom::drawing
