#include "CanvasFixture.h"

using namespace dotloom;
using namespace dotloom::test;
using platform::TouchKind;

// The stylus's double-tap may change the tool while the stylus is still drawing.
// Whatever the new tool, the stroke drawn so far stays drawn, ends as an undo step
// of its own, and leaves nothing behind for the next operation.
TEST(CanvasToolChange, AStrokeInterruptedByAToolChangeEndsCleanly) {
    for (const Tool& previous : {Tool(EyedroperTool{}), Tool(MoveTool{}), Tool(FillTool{})}) {
        SCOPED_TRACE(previous.index());
        CanvasFixture f;
        f.preferredTapAction(platform::PencilPreferredAction::switchPrevious);
        // An earlier drag leaves its start point and snapshot behind.
        f.set({12, 12}, colour('R'));
        f.canvas->setTool(MoveTool{});
        f.down(f.centre({0, 0}));
        f.up(f.centre({1, 0}));
        f.loop->advance(0.5);
        f.undoManager->removeAllActions();
        const std::string before = f.picture();

        f.canvas->setTool(previous);
        f.canvas->setTool(PencilTool{1});
        f.down(f.centre({2, 2}), 1, TouchKind::stylus);
        f.move(f.centre({4, 2}), 1, TouchKind::stylus, {f.centre({3, 2})});
        f.window->sendStylusDoubleTap();
        ASSERT_EQ(f.canvas->tool().index(), previous.index());
        f.move(f.centre({4, 3}), 1, TouchKind::stylus);
        f.up(f.centre({4, 3}), 1, TouchKind::stylus);
        f.loop->advance(0.5);

        for (int64_t x = 2; x <= 4; ++x)
            EXPECT_EQ(f.pixel({x, 2}), f.document->toolColorComponents) << x;
        EXPECT_EQ(f.pixel({13, 12}), colour('R')); // not moved back to an old snapshot
        EXPECT_TRUE(f.document->currentOperationPixelPoints.empty());
        while (f.undoManager->canUndo())
            f.canvas->doUndo();
        EXPECT_EQ(f.picture(), before);
    }
}
