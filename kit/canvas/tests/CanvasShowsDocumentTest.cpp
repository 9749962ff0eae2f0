/*
 * Exercises the canvas as the document controller's view: refresh callbacks and the snapshot image
 * they bracket, hover footprint sizing from the tool, the checkerboard rebuild and fit after a
 * trim, and the move snapshot shared with the document. Most cases use a canvas that is not in a
 * window.
 */
#include "CanvasFixture.h"

using namespace dotloom;
using namespace dotloom::test;

namespace {

// A canvas that counts what trimming asks of it.
struct CountingCanvas : CanvasView {
    // Overriding both hooks counts the calls without building a checkerboard or fitting the view.
    int checkerboards = 0, fits = 0;
    void makeCheckerboard() override { ++checkerboards; }
    void zoomToFit() override { ++fits; }
};

} // namespace

// The document reaches its canvas only through the view interface; these are the
// canvas's side of it.
TEST(CanvasShowsDocument, RefreshShowsASnapshotBetweenTheCanvasCallbacks) {
    auto canvas = CanvasView::make();
    Document doc(3, 2);
    doc.controller = canvas->documentController;
    doc->setContext(platform::BitmapContext::make(3, 2));
    auto recorder = CanvasRecorder::attach(*canvas);
    doc.draw("R.K\n.GB");
    doc->refresh();
    // The canvas callbacks surround the image update, and the document delegate hears the change
    // afterwards.
    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"willRefresh", "didRefresh", "documentChanged"}));
    ASSERT_TRUE(recorder->imageSeenAfterRefresh);
    EXPECT_EQ(recorder->imageSeenAfterRefresh, canvas->spriteView->image());
    EXPECT_EQ(recorder->imageSeenAfterRefresh->scale(), 1.0);
    EXPECT_EQ(picture(*recorder->imageSeenAfterRefresh), rows({"R.K", ".GB"}));

    // The image is a snapshot: later writes do not show until the next refresh.
    doc.set({0, 0}, colour('K'));
    EXPECT_EQ(picture(*canvas->spriteView->image()), rows({"R.K", ".GB"}));
}

TEST(CanvasShowsDocument, ToolAssignmentSizesTheHoverFootprint) {
    auto canvas = CanvasView::make();
    canvas->setTool(ShadowTool{5});
    EXPECT_EQ(canvas->toolSizeCopy, (PixelSize{5, 5}));
    canvas->setTool(FillTool{});
    EXPECT_EQ(canvas->toolSizeCopy, (PixelSize{1, 1}));
}

TEST(CanvasShowsDocument, ATrimRebuildsTheCheckerboardAndFitsOnce) {
    auto canvas = std::make_shared<CountingCanvas>();
    canvas->documentController = DocumentController::make(canvas);
    auto& doc = *canvas->documentController;
    doc.setContext(platform::BitmapContext::make(16, 16));
    ContextDataManager(*doc.context()).setColorComponents(colour('R'), {3, 5});
    ContextDataManager(*doc.context()).setColorComponents(colour('G'), {10, 12});
    // Pixels at x = 3 and x = 10 trim to 10 − 3 + 1 = 8 columns, and the trim should rebuild the
    // checkerboard once and fit once.
    doc.trimCanvas();
    EXPECT_EQ(canvas->checkerboards, 1);
    EXPECT_EQ(canvas->fits, 1);
    EXPECT_EQ(canvas->spriteView->image()->width(), 8);
}

TEST(CanvasShowsDocument, TheMoveSnapshotIsTheDocumentsAndSizesTheContent) {
    auto canvas = CanvasView::make();
    auto& doc = *canvas->documentController;
    doc.setContext(platform::BitmapContext::make(5, 3));
    doc.undoableMove({1, 0});
    ASSERT_TRUE(canvas->spriteCopy());
    EXPECT_EQ(canvas->spriteCopy(), doc.moveSnapshot());
    EXPECT_EQ(canvas->contentSize(), (platform::Size{5, 3}));
    // Setting the copy on the canvas writes through to the document's move snapshot and resizes
    // the content to 7 × 2.
    canvas->setSpriteCopy(platform::BitmapContext::make(7, 2)->makeImage());
    EXPECT_EQ(doc.moveSnapshot()->width(), 7);
    EXPECT_EQ(canvas->contentSize(), (platform::Size{7, 2}));
}
