/*
 * Tests of DocumentController's own state: the defaults of a new controller, tool and context
 * assignment, hover, refresh, undo without a manager, single pixel writes and applied change maps.
 * Most tests build a Document fixture, attach a Recorder after the setup they don't want logged,
 * then call the controller directly or inside one pass of the manual run loop so that undo steps
 * group as they would for a real touch. SelectionFeedbackGenerator::firingCount is read through
 * static access, so taps are counted as the difference across the call under test.
 */
#include "DocumentFixture.h"
#include "Recorder.h"
#include "platform/ui/SelectionFeedbackGenerator.h"

using namespace dotloom;
using namespace dotloom::test;
using platform::SelectionFeedbackGenerator;

TEST(DocumentState, NewControllerStartsWithThePencilAndNoBitmap) {
    auto view = std::make_shared<Recorder>();
    const auto controller = DocumentController::make(view);
    const auto& c = *controller;
    EXPECT_EQ(c.canvasView.lock(), view);
    // Making the controller with a view sends nothing to that view until something changes.
    EXPECT_TRUE(view->log.empty()); // the view is not touched
    EXPECT_EQ(c.tool(), Tool(PencilTool{1}));
    EXPECT_EQ(c.previousTool, Tool(EraserTool{1}));
    EXPECT_EQ(c.toolColorComponents, makeColor(0, 0, 0, 255));
    EXPECT_FALSE(c.verticalSymmetry || c.horizontalSymmetry || c.checkeredDrawingMode);
    EXPECT_FALSE(c.context());
    EXPECT_FALSE(c.contextDataManager());
    EXPECT_FALSE(c.palette);
    EXPECT_TRUE(c.currentOperationPixelPoints.empty());
    EXPECT_EQ(c.pencilTool.width, 1);
    EXPECT_EQ(c.shadowTool.width, 1);
}

TEST(DocumentState, ToolAssignmentTellsTheViewAndDelegateAndTapsOnAKindChange) {
    struct Case {
        Tool from, to;
        bool kindChanges;
        PixelSize brush;
    };
    // In each row, kindChanges is true only when the tool's alternative differs; a pencil widening
    // to 4 is the same kind. The brush is the size the view is told: the tool's width in both
    // directions, or 1 × 1 for tools with no width.
    const Case cases[] = {
        {PencilTool{1}, PencilTool{4}, false, {4, 4}},
        {PencilTool{1}, EraserTool{2}, true, {2, 2}},
        {PencilTool{1}, FillTool{}, true, {1, 1}},
        {PencilTool{3}, EyedroperTool{}, true, {1, 1}},
        {MoveTool{}, MoveTool{}, false, {1, 1}},
        {EraserTool{1}, ShadowTool{5}, true, {5, 5}},
    };
    for (const Case& c : cases) {
        Document doc;
        doc->setTool(c.from);
        // Read after the first assignment, so a same-kind change can be checked to leave it
        // untouched.
        const Tool previous = doc->previousTool;
        // Attached after the first assignment, so the recorder's tool list holds only the
        // assignment under test.
        auto recorder = Recorder::attach(*doc.controller);
        const uint64_t taps = SelectionFeedbackGenerator::firingCount();

        doc->setTool(c.to);

        EXPECT_EQ(SelectionFeedbackGenerator::firingCount() - taps, c.kindChanges ? 1u : 0u);
        EXPECT_EQ(doc->previousTool, c.kindChanges ? c.from : previous);
        EXPECT_EQ(recorder->toolSize, c.brush);
        EXPECT_EQ(recorder->tools, std::vector<Tool>{c.to});
        EXPECT_EQ(doc->tool(), c.to);
    }
}

TEST(DocumentState, AssigningTheSameMoveToolTwiceTapsOnceAndCallsTheDelegateTwice) {
    Document doc;
    auto recorder = Recorder::attach(*doc.controller);
    const uint64_t taps = SelectionFeedbackGenerator::firingCount();
    // The first Move is a kind change from the pencil, so it taps and saves the pencil as
    // previous. The second is the same kind, so it does not tap, but the delegate still hears of
    // it.
    doc->setTool(MoveTool{});
    doc->setTool(MoveTool{});
    EXPECT_EQ(SelectionFeedbackGenerator::firingCount() - taps, 1u);
    EXPECT_EQ(recorder->count("toolChanged"), 2);
    EXPECT_EQ(doc->previousTool, Tool(PencilTool{1}));
}

TEST(DocumentState, StoredToolsAreCopiesOfTheCurrentOne) {
    Document doc;
    doc->pencilTool.width = 6;
    EXPECT_EQ(doc->tool(), Tool(PencilTool{1}));
    // setTool keeps its own value. The widening before it did not reach the current tool, and the
    // narrowing after it does not reach it either.
    doc->setTool(doc->pencilTool);
    doc->pencilTool.width = 2;
    EXPECT_EQ(doc->tool(), Tool(PencilTool{6}));
}

TEST(DocumentState, AssigningAContextSwitchesAntialiasingOffAndRebuildsTheAccessor) {
    Document doc;
    // Five pixels need 20 bytes a row, so 32 leaves padding. The accessor's stride must come from
    // the context, not from its width.
    auto padded = platform::BitmapContext::make(5, 3, 32);
    doc->setContext(padded);
    EXPECT_FALSE(padded->allowsAntialiasing());
    EXPECT_FALSE(padded->shouldAntialias());
    EXPECT_EQ(doc->contextDataManager()->bytesPerRow, 32);
    EXPECT_EQ(doc->contextDataManager()->dataPointer, padded->data());

    // Again with the same context, after someone switched it back on.
    padded->setShouldAntialias(true);
    // The antialias switch is applied again even when the same context is assigned twice.
    doc->setContext(padded);
    EXPECT_FALSE(padded->shouldAntialias());

    doc->setContext(nullptr);
    EXPECT_FALSE(doc->contextDataManager());
}

TEST(DocumentState, EveryHoverAssignmentReachesTheEditor) {
    Document doc;
    auto recorder = Recorder::attach(*doc.controller);
    doc->setHoverPoint(PixelPoint{3, 4});
    // A repeat of the same point is still passed on; nothing filters out unchanged values.
    doc->setHoverPoint(PixelPoint{3, 4});
    EXPECT_EQ(recorder->hoverSets, 2);
    EXPECT_EQ(recorder->hover, (PixelPoint{3, 4}));
    doc->setHoverPoint(std::nullopt);
    EXPECT_EQ(recorder->hoverSets, 3);
    EXPECT_FALSE(recorder->hover);
}

TEST(DocumentState, RefreshShowsASnapshotOnTheViewThenTellsTheEditor) {
    Document doc(3, 2);
    // Called before any recorder is attached, so the log below holds only the second refresh.
    doc->refresh(); // no view yet: the editor still hears of it
    auto recorder = Recorder::attach(*doc.controller);
    doc.draw("R.K\n.GB");
    doc->refresh();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"showImage", "documentChanged"}));
    ASSERT_TRUE(recorder->shownImage);
    EXPECT_EQ(recorder->shownImage->scale(), 1.0);
    EXPECT_EQ(picture(*recorder->shownImage), rows({"R.K", ".GB"}));

    // The image is a snapshot: later writes do not show until the next refresh.
    doc.set({0, 0}, colour('K'));
    EXPECT_EQ(picture(*recorder->shownImage), rows({"R.K", ".GB"}));
}

TEST(DocumentState, UndoWithoutAManagerStillEmptiesTheRecordAndRefreshesOnce) {
    Document doc;
    // With no undo manager, undo and redo must still clear the pending record and refresh.
    doc->undoManager.reset();
    auto recorder = Recorder::attach(*doc.controller);
    doc->currentOperationPixelPoints.insert({1, 1}, colour('R'));
    doc->undo();
    EXPECT_TRUE(doc->currentOperationPixelPoints.empty());
    EXPECT_EQ(recorder->count("documentChanged"), 1);
    doc->redo();
    EXPECT_EQ(recorder->count("documentChanged"), 2);
}

TEST(DocumentState, SetColorComponentsRecordsThePresentColourAndWritesAsIs) {
    Document doc(2, 1);
    doc.draw("RG");
    doc->setColorComponents(colour('B'), {0, 0});
    doc->setColorComponents(colour('K'), {0, 0});
    // The record keeps the latest previous colour: the write before replaced it.
    EXPECT_EQ(symbol(*doc->currentOperationPixelPoints.find({0, 0})), 'B');
    // A Display P3 colour comes out as 'h', the sRGB legend entry with the same bytes, so the
    // write converts nothing.
    doc->setColorComponents(makeColor(255, 0, 0, 128, platform::ColorSpace::displayP3), {1, 0});
    EXPECT_EQ(doc.picture(), rows({"Kh"}));
}

// Its undo and redo are in the table of one-step edits (TransformsTest.cpp).
TEST(DocumentState, AppliedChangesAreOneStepThatNotifiesOnce) {
    Document doc(3, 1);
    doc.draw("RGB");
    auto recorder = Recorder::attach(*doc.controller);
    // Inserted out of order, to show that the order of a map's entries does not change the result.
    PixelMap changes;
    changes.insert({2, 0}, colour('K'));
    changes.insert({0, 0}, colour('W'));

    // Run as one event, so the change is registered as a single undo step.
    doc.event([&] { doc->applyPixelChanges(changes); });
    EXPECT_EQ(doc.picture(), rows({"WGK"}));
    EXPECT_EQ(recorder->count("documentChanged"), 1);
    EXPECT_TRUE(doc->currentOperationPixelPoints.empty());
    EXPECT_EQ(doc.undoManager->undoCount(), 1u);
}

TEST(DocumentState, ApplyingAnEmptyMapStillRegistersAStepAndNotifies) {
    Document doc;
    auto recorder = Recorder::attach(*doc.controller);
    // Even an empty map counts as one undo step and one refresh.
    doc.event([&] { doc->applyPixelChanges({}); });
    EXPECT_EQ(doc.undoManager->undoCount(), 1u);
    EXPECT_EQ(recorder->count("documentChanged"), 1);
}

TEST(DocumentState, ApplyingTheRecordItselfSwapsItsColours) {
    // The canvas may hand the live record straight to applyPixelChanges.
    Document doc(2, 1);
    doc.draw("RG");
    doc.event([&] {
        doc->setColorComponents(colour('K'), {0, 0});
        doc->setColorComponents(colour('W'), {1, 0});
        // The record holds R and G, the colours these writes replaced, so applying it restores RG.
        // The step it registers then holds K and W, which the undo brings back.
        doc->applyPixelChanges(doc->currentOperationPixelPoints);
    });
    EXPECT_EQ(doc.picture(), rows({"RG"}));
    doc.undo();
    EXPECT_EQ(doc.picture(), rows({"KW"}));
}

TEST(DocumentState, UndoStepsOlderThanATrimNeverWriteOutsideTheBitmap) {
    Document doc(8, 8);
    // A 2 × 2 dab at (6, 6) reaches (7, 7). Together with the green dab at (1, 1), the visible box
    // is 7 × 7 from (1, 1).
    doc.event([&] { doc->brushPaint(colour('R'), {6, 6}, {2, 2}); });
    doc.endTouch();
    doc.event([&] { doc->brushPaint(colour('G'), {1, 1}, {1, 1}); });
    doc.endTouch();
    doc.event([&] { doc->trimCanvas(); }); // now 7 × 7 from (1, 1)
    ASSERT_EQ(doc.context().width(), 7);
    doc.undo(); // the trim's empty step
    doc.undo(); // the green dab at (1, 1), now (0, 0) of a smaller bitmap
    doc.undo(); // the red dab: (7, 7) is off the 7 × 7 bitmap and is skipped
    // (5, 5) is the old (6, 6) and stays red: the undo writes at the recorded coordinates without
    // shifting them, so it clears the new (6, 6) instead.
    EXPECT_EQ(doc.at({5, 5}).opacity, 255);
    EXPECT_EQ(symbol(doc.at({6, 6})), '.');
}
