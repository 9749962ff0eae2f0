/*
 * Drives a canvas through the fixture's window input to check stylus double taps, stylus hover,
 * three-finger undo and redo, and how undo treats open groups and in-progress operations. Each
 * case builds a fresh CanvasFixture, so settings, tools and undo history start from the fixture's
 * state. Results are read from the canvas's tool and hover view, the picture, the recorder's log
 * and the undo manager's counts.
 */
#include "CanvasFixture.h"

#include <gtest/gtest.h>

using namespace dotloom;
using namespace dotloom::test;
using platform::PencilPreferredAction;
using platform::TouchKind;

TEST(CanvasGesture, StylusDoubleTapFollowsThePreferredAction) {
    // One row per preferred action: afterTaps is the tool expected after each successive double
    // tap, and palettes is how many times the delegate should be asked to show the palette.
    struct Case {
        PencilPreferredAction action;
        Tool start, previous;
        std::vector<Tool> afterTaps;
        int palettes;
    };
    // Eraser switching toggles between the document's eraserTool (EraserTool{2}) and the start
    // tool; switching to the previous tool toggles start and previous. The two show actions leave
    // the tool alone, and only showColorPalette reaches the delegate, once per tap.
    const Case cases[] = {
        {PencilPreferredAction::switchEraser,
         PencilTool{3},
         FillTool{},
         {EraserTool{2}, PencilTool{3}, EraserTool{2}},
         0},
        {PencilPreferredAction::switchPrevious,
         FillTool{},
         MoveTool{},
         {MoveTool{}, FillTool{}, MoveTool{}},
         0},
        {PencilPreferredAction::ignore, PencilTool{3}, FillTool{}, {PencilTool{3}}, 0},
        {PencilPreferredAction::showInkAttributes, PencilTool{3}, FillTool{}, {PencilTool{3}}, 0},
        {PencilPreferredAction::showColorPalette,
         PencilTool{3},
         FillTool{},
         {PencilTool{3}, PencilTool{3}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        CanvasFixture f;
        f.preferredTapAction(c.action);
        f.document->eraserTool = EraserTool{2};
        // Setting previous before start makes the canvas remember previous as the tool to switch
        // back to.
        f.canvas->setTool(c.previous);
        f.canvas->setTool(c.start);
        for (const Tool& expected : c.afterTaps) {
            f.window->sendStylusDoubleTap();
            EXPECT_EQ(f.canvas->tool(), expected);
        }
        EXPECT_EQ(f.recorder->count("showColorPalette"), c.palettes);
    }
    // A fresh fixture's tool is PencilTool{1}, and with the delegate gone the palette request must
    // neither change it nor fail.
    CanvasFixture f; // no delegate: nothing to show, nothing breaks
    f.preferredTapAction(PencilPreferredAction::showColorPalette);
    f.canvas->canvasDelegate.reset();
    f.window->sendStylusDoubleTap();
    EXPECT_EQ(f.canvas->tool(), Tool(PencilTool{1}));
}

TEST(CanvasGesture, HoveringStylusOutlinesTheFootprintAndKeepsTheLastPoint) {
    CanvasFixture f;
    auto hover = [&](platform::Point p,
                     platform::InputPhase phase = platform::InputPhase::hovered) {
        f.send(phase, 7, p, TouchKind::stylus);
    };
    // At 2 points per pixel, pixel 3 starts at 6 points; the outline extends 0.05 beyond each
    // edge, giving origin 5.95 and width 2 + 0.05 = 2.05.
    hover(f.at(3.5, 4.5));
    EXPECT_FALSE(f.canvas->hoverView->isHidden());
    EXPECT_NEAR(f.canvas->hoverView->frame().origin.x, 5.95, 1e-9);
    EXPECT_NEAR(f.canvas->hoverView->frame().origin.y, 7.95, 1e-9);
    EXPECT_NEAR(f.canvas->hoverView->frame().size.width, 2.05, 1e-9);
    EXPECT_EQ(f.recorder->hover, (PixelPoint{3, 4}));

    f.canvas->setTool(PencilTool{3}); // the square outlines what the tool would paint
    // A 3-pixel pencil centred on (3, 4) covers (2, 3) to (4, 5): origin 2 × 2 − 0.05 = 3.95 and
    // width 3 × 2 + 0.05 = 6.05.
    hover(f.at(3.5, 4.5));
    EXPECT_EQ(f.recorder->hover, (PixelPoint{2, 3}));
    EXPECT_NEAR(f.canvas->hoverView->frame().origin.x, 3.95, 1e-9);
    EXPECT_NEAR(f.canvas->hoverView->frame().size.width, 6.05, 1e-9);

    hover(f.at(3.5, -0.5)); // still over the canvas, above the sprite
    EXPECT_TRUE(f.canvas->hoverView->isHidden());
    EXPECT_EQ(f.recorder->hover, std::nullopt);

    f.canvas->setTool(PencilTool{1});
    hover(f.at(10.5, 2.5));
    // Ending the hover hides the square, yet the document still keeps the last pixel under the
    // stylus.
    hover(f.at(10.5, 2.5), platform::InputPhase::hoverEnded);
    EXPECT_TRUE(f.canvas->hoverView->isHidden());
    EXPECT_EQ(f.document->hoverPoint(), (PixelPoint{10, 2}));
}

// Three fingers at x = 8 pixels on rows 4, 7 and 10 move 10 points per step; a leftward swipe
// undoes the stroke and a rightward one redoes it, with taps for undo switched off.
TEST(CanvasGesture, ThreeFingerSwipesUndoAndRedoEvenWithTapsOff) {
    CanvasFixture f;
    f.canvas->twoFingerUndoEnabled = false;
    f.stroke(row(3, 2, 6));
    const std::string drawn = f.picture();
    auto swipe = [&](double dx) {
        std::vector<platform::Point> starts;
        for (int i = 0; i < 3; ++i)
            starts.push_back(f.at(8, 4 + 3 * i));
        for (int i = 0; i < 3; ++i)
            f.down(starts[size_t(i)], 20 + i);
        // Small steps, finger by finger: together they travel, apart they do not pinch.
        for (int step = 1; step <= 12; ++step)
            for (int i = 0; i < 3; ++i)
                f.move({starts[size_t(i)].x + dx * step / 12, starts[size_t(i)].y}, 20 + i);
        for (int i = 0; i < 3; ++i)
            f.up({starts[size_t(i)].x + dx, starts[size_t(i)].y}, 20 + i);
        f.loop->advance(0.5);
    };
    swipe(-120);
    EXPECT_EQ(f.picture(), marked({}));
    swipe(120);
    EXPECT_EQ(f.picture(), drawn);
}

TEST(CanvasGesture, TapUndoWaitsWhileALongOperationIsRecorded) {
    CanvasFixture f;
    f.stroke(row(3, 2, 6));
    // Nine recorded points stand for an operation still in progress; both alternative-gesture
    // calls must leave the history untouched until the record is emptied.
    for (int64_t i = 0; i < 9; ++i)
        f.document->currentOperationPixelPoints.insert({i, 9}, {});
    f.canvas->doUndoForAltGesture();
    f.canvas->doRedoForAltGesture();
    EXPECT_EQ(f.undoManager->undoCount(), 1u);
    EXPECT_EQ(f.undoManager->redoCount(), 0u);
    f.document->currentOperationPixelPoints.clear();
    f.canvas->doUndoForAltGesture();
    EXPECT_EQ(f.undoManager->undoCount(), 0u);
}

TEST(CanvasGesture, UndoClosesAnOpenGroupAndUndoesItBeforeTheStepAsked) {
    CanvasFixture f;
    f.stroke(row(3, 2, 6));
    f.stroke(row(5, 2, 6));
    // The third stroke ends in the same event cycle as the undo, so its group is still open; undo
    // closes it and undoes it along with one more step, leaving only row 3.
    f.loop->perform([&] {
        f.stroke(row(7, 2, 6)); // ends in the same event cycle as the undo
        f.canvas->doUndo();
    });
    EXPECT_EQ(f.picture(), marked(row(3, 2, 6)));
    f.loop->perform([&] {
        f.stroke(row(9, 2, 6));
        f.canvas->doRedo(); // closes the new stroke's group; nothing left to redo
    });
    // The undo stack holds row 3 and row 9, and the new stroke has emptied the redo stack.
    EXPECT_EQ(f.undoManager->undoCount(), 2u);
    EXPECT_EQ(f.undoManager->redoCount(), 0u);
    // Without an undo manager both still empty the record and refresh.
    f.document->undoManager.reset();
    f.document->currentOperationPixelPoints.insert({0, 0}, {});
    f.recorder->log.clear();
    f.canvas->doUndo();
    EXPECT_TRUE(f.document->currentOperationPixelPoints.empty());
    EXPECT_EQ(f.recorder->count("didRefresh"), 1);
}
