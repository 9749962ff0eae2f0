/*
 * Drives the canvas with the fixture's synthetic finger and stylus touches, then checks the
 * picture, the undo stack, the document's per-operation state and the recorder's log. A stroke is
 * built from down, move and up calls, and the last argument of move supplies the earlier coalesced
 * samples of that batch. Several tests advance the fixture's loop after a touch lifts before they
 * check the result. The cases cover footprint placement, hover tracking, pinches that interrupt
 * strokes, multi-finger undo and redo, finger actions in stylus-only mode, path filling, moving,
 * filling and eyedropping.
 */
#include "CanvasFixture.h"

#include <gtest/gtest.h>

using namespace dotloom;
using namespace dotloom::test;
using platform::TouchKind;

// The expected pixels match this rule: divide the location by the sprite scale of 2, step back
// (size − 1) / 2 pixels so the footprint centres on the touch, then floor. So x 21.2 becomes 10.6,
// and a size-3 footprint steps back to 9.6, which lands on 9. y 5.0 becomes 2.5 − 1 = 1.5, which
// lands on 1.
TEST(CanvasTouch, PixelUnderALocationCentresTheFootprint) {
    CanvasFixture f;
    struct Case {
        platform::Point location;
        int64_t size;
        PixelPoint pixel;
    };
    // Negative values floor away from zero: −0.15 becomes −1, and 0 − 0.5 becomes −1 for size 2. A
    // location far beyond the integer range is expected to clamp to ±4 × 10^18 instead of
    // overflowing.
    const Case cases[] = {
        {{21.2, 5.0}, 1, {10, 2}},
        {{21.2, 5.0}, 2, {10, 2}},
        {{21.2, 5.0}, 3, {9, 1}},
        {{-0.3, 0.0}, 1, {-1, 0}},
        {{20.8, 0}, 2, {9, -1}},
        {{1e300, -1e300}, 1, {4000000000000000000, -4000000000000000000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.canvas->makePixelPoint(c.location, {c.size, c.size}), c.pixel)
            << c.location.x << " size " << c.size;
    // At scale 1 the same rule gives 10.6 − 0.5 = 10.1, which floors to 10, and 10.4 − 0.5 = 9.9,
    // which floors to 9.
    f.canvas->setSpriteZoomScale(1);
    EXPECT_EQ(f.canvas->makePixelPoint({10.6, 10.4}, {2, 2}), (PixelPoint{10, 9}));
}

TEST(CanvasTouch, AStrokePaintsEverySampleRefreshesOncePerEventAndIsOneUndoStep) {
    CanvasFixture f;
    f.stroke({{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}});
    const std::string drawn = marked({{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}});
    EXPECT_EQ(f.picture(), drawn);
    // Down, one move with every sample, and the end's own sample: three refreshes.
    EXPECT_EQ(f.recorder->count("didRefresh"), 3);
    EXPECT_EQ(f.recorder->log.front(), "touchesBegan");
    EXPECT_EQ(f.recorder->log.back(), "touchesEnded");
    EXPECT_EQ(f.undoManager->undoCount(), 1u);
    EXPECT_TRUE(f.document->currentOperationPixelPoints.empty());
    EXPECT_FALSE(f.document->currentOperationFirstPixelPoint ||
                 f.document->currentOperationLastPixelPoint);
    EXPECT_TRUE(f.canvas->hoverView->isHidden());
    EXPECT_EQ(f.document->hoverPoint(), std::nullopt);

    f.canvas->doUndo();
    EXPECT_EQ(f.picture(), marked({}));
    f.canvas->doRedo();
    EXPECT_EQ(f.picture(), drawn);
}

TEST(CanvasTouch, HoverSquareFollowsTheFirstSampleOfEachBatch) {
    CanvasFixture f;
    f.canvas->setTool(PencilTool{3});
    f.down(f.centre({5, 5}));
    EXPECT_FALSE(f.canvas->hoverView->isHidden());
    // A size-3 footprint steps back one pixel from the touch, so the centre of pixel (5, 5) puts
    // the square's corner at (4, 4).
    EXPECT_EQ(f.document->hoverPoint(), (PixelPoint{4, 4}));
    // The batch's first coalesced sample, at pixel (7, 6), sets the hover to (6, 5); the final
    // location (9, 9) does not.
    f.move(f.centre({9, 9}), 1, TouchKind::finger, {f.centre({7, 6})});
    EXPECT_EQ(f.document->hoverPoint(), (PixelPoint{6, 5}));
    // The square's x is the corner pixel times the sprite scale of 2, less 0.05, which gives 12 −
    // 0.05 = 11.95.
    EXPECT_NEAR(f.canvas->hoverView->frame().origin.x, 2 * 6 - 0.05, 1e-9);
    EXPECT_EQ(f.document->currentOperationFirstPixelPoint, (PixelPoint{5, 5}));
}

TEST(CanvasTouch, EraserHighlightAndShadowStrokesAreOneStepEach) {
    CanvasFixture f;
    for (int64_t x = 0; x < 16; ++x)
        f.set({x, 4}, colour('R'));
    const std::pair<Tool, bool> cases[] = {
        {EraserTool{2}, true}, {HighlightTool{1}, false}, {ShadowTool{1}, false}};
    // The cases share one fixture, so each starts from the picture that the previous case's undo
    // restored. Only the size-2 eraser makes pixel (3, 4) transparent; highlight and shadow alter
    // the row but leave that pixel opaque.
    for (const auto& [tool, clears] : cases) {
        const std::string before = f.picture();
        const size_t steps = f.undoManager->undoCount();
        f.canvas->setTool(tool);
        f.stroke(row(4, 2, 5));
        EXPECT_NE(f.picture(), before);
        EXPECT_EQ(f.pixel({3, 4}).opacity == 0, clears);
        EXPECT_EQ(f.undoManager->undoCount(), steps + 1);
        f.canvas->doUndo();
        EXPECT_EQ(f.picture(), before);
    }
}

TEST(CanvasTouch, PinchDuringAShortStrokeRollsItBackWithoutAnUndoStep) {
    CanvasFixture f;
    f.stroke({{1, 1}});
    const std::string before = f.picture();
    const double zoom = f.canvas->zoomScale();

    // This stroke covers pixels 4 to 6 of row 8, which is few enough to be rolled back when the
    // second finger arrives.
    f.down(f.centre({4, 8}), 1);
    f.move(f.centre({6, 8}), 1, TouchKind::finger, {f.centre({5, 8})});
    EXPECT_EQ(f.pixel({5, 8}), colour('K'));
    f.down(f.centre({12, 8}), 2);
    f.move(f.centre({6, 8}), 1); // the fingers spread
    f.move(f.centre({14, 8}), 2);
    EXPECT_EQ(f.recorder->log.back(), "touchesEnded"); // the cancel reached the canvas
    EXPECT_TRUE(f.canvas->userWillStartZooming);
    f.move(f.centre({2, 8}), 1);
    f.up(f.centre({2, 8}), 1);
    f.up(f.centre({14, 8}), 2);

    EXPECT_EQ(f.picture(), before);
    EXPECT_NE(f.canvas->zoomScale(), zoom);
    EXPECT_EQ(f.undoManager->undoCount(), 1u);
    EXPECT_TRUE(f.document->currentOperationPixelPoints.empty());
    EXPECT_EQ(f.document->currentOperationFirstPixelPoint, (PixelPoint{4, 8})); // a cancel keeps it
    // The pinch flag survives the fingers lifting and clears only after 0.1 s of loop time has
    // passed.
    f.loop->advance(0.1);
    EXPECT_FALSE(f.canvas->userWillStartZooming);
}

TEST(CanvasTouch, PinchAfterALongStrokeKeepsItWithoutAnUndoStep) {
    CanvasFixture f;
    f.down(f.centre({0, 3}), 1);
    std::vector<platform::Point> earlier;
    for (int64_t x = 1; x < 9; ++x)
        earlier.push_back(f.centre({x, 3}));
    f.move(f.centre({9, 3}), 1, TouchKind::finger, earlier); // ten pixels: more than 8
    f.down(f.centre({12, 8}), 2);
    f.move(f.centre({15, 10}), 2);

    EXPECT_EQ(f.picture(), marked(row(3, 0, 9)));
    EXPECT_EQ(f.undoManager->undoCount(), 0u);
    EXPECT_TRUE(f.document->currentOperationPixelPoints.empty());
}

TEST(CanvasTouch, TwoFingerTapDiscardsItsDotAndUndoesThePreviousStroke) {
    CanvasFixture f;
    f.stroke(row(2, 1, 4));
    f.stroke(row(5, 1, 4));
    // Each two-finger tap removes the dot its own first finger drew and undoes the latest stroke,
    // so the second stroke disappears and then the first. A three-finger tap redoes the first
    // stroke.
    f.multiFingerTap(2);
    EXPECT_EQ(f.picture(), marked(row(2, 1, 4)));
    f.multiFingerTap(2);
    EXPECT_EQ(f.picture(), marked({}));
    f.multiFingerTap(3);
    EXPECT_EQ(f.picture(), marked(row(2, 1, 4)));

    f.canvas->twoFingerUndoEnabled = false;
    f.multiFingerTap(2);
    f.multiFingerTap(3);
    EXPECT_EQ(f.picture(), marked(row(2, 1, 4)));
}

// An undo or redo that arrives while a dot is still in progress (its touch's end
// held back by a gesture) takes the dot back first: no pixel stays unrecorded, and
// each remaining step still undoes exactly.
TEST(CanvasTouch, UndoAndRedoTakeBackADotStillInProgress) {
    for (const bool redo : {false, true}) {
        CanvasFixture f;
        f.stroke(row(2, 1, 4));
        // Touch 5 goes down and paints at once, but it is not lifted before the undo or redo
        // arrives.
        f.down(f.centre({7, 7}), 5);
        EXPECT_EQ(f.pixel({7, 7}), colour('K'));
        // Undo takes back the dot and then the row. Redo takes back the dot and finds nothing to
        // redo, so the row stays.
        if (redo)
            f.canvas->doRedo();
        else
            f.canvas->doUndo();
        EXPECT_EQ(f.picture(), marked(redo ? row(2, 1, 4) : std::vector<PixelPoint>{})) << redo;
        EXPECT_TRUE(f.document->currentOperationPixelPoints.empty());

        // The held end arrives after all: the dot is drawn again as a step of its own.
        f.up(f.centre({7, 7}), 5);
        f.canvas->doUndo();
        EXPECT_EQ(f.picture(), marked(redo ? row(2, 1, 4) : std::vector<PixelPoint>{})) << redo;
    }
}

TEST(CanvasTouch, FingersInStylusOnlyModeOnlyMoveOrSample) {
    for (FingerAction action : {FingerAction::ignore, FingerAction::draw}) {
        CanvasFixture f;
        f.prefersPencilOnlyDrawing();
        f.canvas->nonDrawingFingerAction = action;
        f.tap({1, 1}); // fingers draw until a stylus is seen
        f.tap({2, 2}, TouchKind::stylus);
        EXPECT_TRUE(f.canvas->applePencilUsed);
        // Once a stylus has been seen, a finger stroke paints nothing under either action, and the
        // canvas logs no touch events for it.
        f.recorder->log.clear();
        f.stroke(row(6, 1, 5));
        EXPECT_EQ(f.picture(), marked({{1, 1}, {2, 2}}));
        EXPECT_TRUE(f.recorder->log.empty());
        f.canvas->setTool(FillTool{});
        f.tap({9, 9});
        EXPECT_EQ(f.picture(), marked({{1, 1}, {2, 2}}));
    }
    {
        CanvasFixture f;
        f.prefersPencilOnlyDrawing();
        f.canvas->nonDrawingFingerAction = FingerAction::move;
        f.tap({1, 1}, TouchKind::stylus);
        f.canvas->setTool(EraserTool{2});
        f.stroke({{4, 4}, {5, 4}, {6, 5}}); // a finger drags the sprite 2 right, 1 down
        EXPECT_EQ(f.picture(), marked({{3, 2}}));
        // The finger moves the sprite but leaves the eraser as the tool. The move is one undo
        // step, and undoing it returns the dot to (1, 1).
        EXPECT_EQ(f.canvas->tool(), Tool(EraserTool{2}));
        f.canvas->doUndo();
        EXPECT_EQ(f.picture(), marked({{1, 1}}));
    }
    {
        CanvasFixture f;
        f.prefersPencilOnlyDrawing();
        f.canvas->nonDrawingFingerAction = FingerAction::eyedrop;
        f.tap({1, 1}, TouchKind::stylus);
        // A finger tap samples the stylus dot once, paints nothing and leaves the eyedropper as
        // the current tool.
        f.tap({1, 1});
        EXPECT_EQ(f.recorder->eyedrops.size(), 1u);
        EXPECT_EQ(f.canvas->tool(), Tool(EyedroperTool{}));
        EXPECT_EQ(f.picture(), marked({{1, 1}}));
    }
}

TEST(CanvasTouch, StylusThatMayNotEyedropDrawsWithThePencil) {
    CanvasFixture f;
    f.document->pencilTool = PencilTool{2};
    f.canvas->applePencilCanEyedrop = false;
    f.canvas->setTool(EyedroperTool{});
    // With stylus eyedropping off, this tap switches to the document's size-2 pencil and paints a
    // 2 × 2 footprint with its corner at (4, 4); no sample is reported.
    f.tap({4, 4}, TouchKind::stylus);
    EXPECT_EQ(f.canvas->tool(), Tool(PencilTool{2}));
    EXPECT_EQ(f.picture(), marked({{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
    EXPECT_TRUE(f.recorder->eyedrops.empty());
}

TEST(CanvasTouch, FinishedPencilStrokeFillsItsPathOnlyWhenAsked) {
    // The loop closes on (2, 2) and encloses pixels 3 and 4 in both directions, so pixel (3, 3)
    // lies inside it.
    const std::vector<PixelPoint> loop{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}, {5, 5},
                                       {4, 5}, {3, 5}, {2, 5}, {2, 4}, {2, 3}, {2, 2}};
    for (bool fill : {false, true}) {
        CanvasFixture f;
        f.canvas->shouldFillPaths = fill;
        f.stroke(loop);
        EXPECT_EQ(f.pixel({3, 3}).opacity, fill ? 255 : 0);
        EXPECT_EQ(f.undoManager->undoCount(), 1u); // the fill's step joins the stroke's event
        f.canvas->doUndo();
        EXPECT_EQ(f.picture(), marked({}));
    }
}

TEST(CanvasTouch, MoveRoundsToWholePixelsAndUndoesInOneStep) {
    CanvasFixture f;
    f.set({1, 1}, colour('R'));
    f.canvas->setTool(MoveTool{});
    f.down(f.at(2, 2));
    f.move(f.at(5.5, 2), 1, TouchKind::finger, {f.at(3.2, 2)});
    EXPECT_EQ(f.picture(), marked({{5, 1}}, 'R')); // 3.5 pixels right rounds to 4
    f.up(f.at(5.5, 2));
    f.loop->advance(0.5);
    EXPECT_EQ(f.picture(), marked({{5, 1}}, 'R'));
    EXPECT_EQ(f.undoManager->undoCount(), 1u);
    EXPECT_EQ(f.recorder->count("touchesEnded"), 1);
    f.canvas->doUndo();
    EXPECT_EQ(f.picture(), marked({{1, 1}}, 'R'));
    f.canvas->doRedo();
    EXPECT_EQ(f.picture(), marked({{5, 1}}, 'R'));
}

TEST(CanvasTouch, CancelledMoveStaysWithoutAStepOrAToolChange) {
    CanvasFixture f;
    f.prefersPencilOnlyDrawing();
    f.set({1, 1}, colour('R'));
    f.canvas->nonDrawingFingerAction = FingerAction::move;
    f.tap({9, 9}, TouchKind::stylus);
    f.down(f.centre({3, 3}), 1);
    f.move(f.centre({5, 3}), 1);
    // Cancelling the finger leaves the sprite where the drag put it, 2 pixels right, and adds no
    // undo step.
    f.send(platform::InputPhase::cancelled, 1, f.centre({5, 3}));
    std::string moved = marked({{3, 1}}, 'R');
    // Picture rows are 17 characters apart here, so this index is column 11 of row 9, where the
    // dot at (9, 9) lands after the shift.
    moved[9 * 17 + 11] = 'K'; // the stylus dot went along
    EXPECT_EQ(f.picture(), moved);
    EXPECT_EQ(f.undoManager->undoCount(), 1u); // only the stylus dot's
    EXPECT_EQ(f.canvas->tool(), Tool(MoveTool{}));
}

TEST(CanvasTouch, FillActsWhereTheTouchLifts) {
    CanvasFixture f;
    for (int64_t y = 0; y < 16; ++y)
        f.set({8, y}, colour('B'));
    f.canvas->setTool(FillTool{});
    f.down(f.centre({2, 2}));
    f.move(f.centre({12, 3}));
    EXPECT_EQ(f.pixel({2, 2}).opacity, 0);
    f.up(f.centre({12, 3}));
    f.loop->advance(0.5);
    EXPECT_EQ(f.pixel({12, 3}), colour('K'));
    EXPECT_EQ(f.pixel({2, 2}).opacity, 0);
    EXPECT_EQ(f.undoManager->undoCount(), 1u);
    f.canvas->doUndo();
    EXPECT_EQ(f.pixel({12, 3}).opacity, 0);
}

TEST(CanvasTouch, EyedropperReportsOnlyOpaquePixelsOnTheSprite) {
    CanvasFixture f;
    f.set({3, 3}, colour('G'));
    f.set({4, 4}, colour('h'));
    f.canvas->setTool(EyedroperTool{});
    // Only the tap on (3, 3) is reported. The tap on (4, 4) and the lift at x −0.5, which is off
    // the sprite, report nothing, though every touch still ends.
    f.tap({3, 3});
    f.tap({4, 4});
    f.down(f.centre({3, 3}));
    f.up(f.at(-0.5, 3.5)); // lifts off the sprite
    f.loop->advance(0.5);
    ASSERT_EQ(f.recorder->eyedrops.size(), 1u);
    EXPECT_EQ(f.recorder->eyedrops[0].first, colour('G'));
    EXPECT_EQ(f.recorder->eyedrops[0].second, (PixelPoint{3, 3}));
    EXPECT_EQ(f.recorder->count("touchesEnded"), 3);
    EXPECT_EQ(f.undoManager->undoCount(), 0u);
    EXPECT_EQ(f.canvas->tool(), Tool(EyedroperTool{}));
}
