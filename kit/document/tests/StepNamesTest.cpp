/*
 * Checks that each editing operation on the controller leaves exactly one undo step carrying its
 * name, and that undo and redo move that name between the two stacks. Touch operations are wrapped
 * the way the canvas wraps them, in a transaction named by stepName for the tool. Transforms and
 * commands name their own steps. Outline, posterize and trim are expected to leave steps that
 * cannot be redone, and a rolled-back transaction must leave neither a step nor paint.
 */
#include "kit/document/StepNames.h"
#include "DocumentFixture.h"

#include <functional>

using namespace dotloom;
using namespace dotloom::test;
using Direction = DocumentController::RotateDirection;

namespace {

// A touch's edit as the canvas makes it: a transaction named after the tool.
std::function<void(DocumentController&)> touch(Tool tool,
                                               std::function<void(DocumentController&)> paint) {
    // Captures the tool and the paint function by value, so each case's lambda outlives the call
    // that built it.
    return [tool, paint](DocumentController& d) {
        d.beginTransaction(stepName(tool));
        paint(d);
        d.commitTransaction();
    };
}

} // namespace

// Each operation's step carries its name through undo and redo; outline,
// posterize and trim keep their documented one-way steps.
TEST(StepNames, EveryOperationIsOneNamedStepThroughTheUndoManager) {
    struct Case {
        std::string name;
        std::function<void(DocumentController&)> operation;
        bool redoable;
    };
    const Case cases[] = {
        {"Pencil",
         touch(PencilTool{2},
               [](auto& d) {
                   d.brushPaint(colour('R'), {1, 1}, {2, 2});
               }),
         true},
        {"Eraser",
         touch(EraserTool{1},
               [](auto& d) {
                   d.brushPaint(colour('.'), {2, 2}, {1, 1});
               }),
         true},
        {"Highlight",
         touch(HighlightTool{2},
               [](auto& d) {
                   d.highlight({0, 0}, {2, 2});
               }),
         true},
        {"Shadow",
         touch(ShadowTool{2},
               [](auto& d) {
                   d.shadow({2, 0}, {2, 2});
               }),
         true},
        {"Fill",
         touch(FillTool{},
               [](auto& d) {
                   d.fill({3, 3});
               }),
         true},
        {"Move",
         [](auto& d) {
             // finishMove needs a snapshot of the current picture to shift by one column.
             d.setMoveSnapshot(d.context()->makeImage());
             d.finishMove({1, 0});
         },
         true},
        {"Move",
         [](auto& d) {
             d.undoableMove({0, 1});
         },
         true},
        {"Flip Horizontally", [](auto& d) { d.flip(false); }, true},
        {"Flip Vertically", [](auto& d) { d.flip(true); }, true},
        {"Rotate Left", [](auto& d) { d.rotate(Direction::left); }, true},
        {"Rotate Right", [](auto& d) { d.rotate(Direction::right); }, true},
        {"Clear", [](auto& d) { d.clearPicture(); }, true},
        {"Outline", [](auto& d) { d.outline(std::nullopt); }, false},
        {"Posterize", [](auto& d) { d.posterize(); }, false},
        {"Trim", [](auto& d) { d.trimCanvas(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(5, 4);
        doc.draw(".....\n.RG..\n.BK..\n.....");
        // Pushes an empty, unnamed step first, so the history shows "" below the operation's own
        // name.
        doc.event([&] { doc->applyPixelChanges({}); }); // an unnamed step underneath
        const std::string before = doc.picture();

        doc.event([&] { c.operation(*doc.controller); });
        EXPECT_EQ(doc.undoManager->undoActionName(), c.name);
        EXPECT_EQ(doc.undoManager->undoActionNames(), (std::vector<std::string>{"", c.name}));
        EXPECT_EQ(doc.undoManager->redoActionName(), "");
        const std::string after = doc.picture();

        doc.undo();
        EXPECT_EQ(doc.undoManager->undoActionName(), "");
        EXPECT_EQ(doc.undoManager->redoActionName(), c.redoable ? c.name : "");
        // Trim is left out of the restored-picture check; every other operation must give back the
        // starting picture exactly.
        if (c.name != "Trim") {
            EXPECT_EQ(doc.picture(), before);
        }
        if (!c.redoable) continue;

        doc.redo();
        EXPECT_EQ(doc.picture(), after);
        EXPECT_EQ(doc.undoManager->undoActionName(), c.name);
        EXPECT_EQ(doc.undoManager->redoActionName(), "");
    }
}

TEST(StepNames, TheHistoryListsStepsInOrderAndARolledBackEditLeavesNone) {
    Document doc(4, 4);
    doc.event([&] {
        touch(PencilTool{1}, [](auto& d) {
            d.brushPaint(colour('R'), {0, 0}, {1, 1});
        })(*doc.controller);
    });
    doc.event([&] { doc->flip(false); });
    doc.event([&] {
        doc->beginTransaction("Eraser");
        doc->brushPaint(colour('G'), {3, 3}, {1, 1});
        // Rolled back, so the green dab is gone and no "Eraser" entry appears in the history
        // checked below.
        doc->rollBackTransaction();
    });
    EXPECT_EQ(symbol(doc.at({3, 3})), '.');
    doc.event([&] { doc->posterize(); });
    EXPECT_EQ(doc.undoManager->undoActionNames(),
              (std::vector<std::string>{"Pencil", "Flip Horizontally", "Posterize"}));
    // Two undos take Posterize and the flip off; Posterize is one-way, so only Flip Horizontally
    // is left to redo.
    doc.undo();
    doc.undo();
    EXPECT_EQ(doc.undoManager->redoActionNames(), (std::vector<std::string>{"Flip Horizontally"}));
    EXPECT_EQ(doc.undoManager->undoActionNames(), (std::vector<std::string>{"Pencil"}));
}
