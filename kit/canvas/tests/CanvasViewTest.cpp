#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

#include <gtest/gtest.h>

using namespace dotloom;

TEST(CanvasView, OwnsADocumentControllerThatPointsBackWeakly) {
    std::weak_ptr<DocumentController> controller;
    {
        auto canvas = CanvasView::make();
        ASSERT_TRUE(canvas->documentController);
        EXPECT_EQ(canvas->documentController->canvasView.lock(), canvas);
        EXPECT_EQ(canvas->toolSizeCopy, (PixelSize{1, 1}));
        EXPECT_EQ(canvas->spriteZoomScale(), 2.0);
        controller = canvas->documentController;
    }
    EXPECT_TRUE(controller.expired()); // no cycle keeps either alive
}

TEST(CanvasView, ToolSizeSetsTheHoverSquareAtTheSpriteScale) {
    auto canvas = CanvasView::make();
    canvas->toolSizeChanged({3, 3});
    EXPECT_EQ(canvas->toolSizeCopy, (PixelSize{3, 3}));
    EXPECT_DOUBLE_EQ(canvas->hoverView->bounds().size.width, 6.05);
    canvas->setSpriteZoomScale(1.0);
    EXPECT_DOUBLE_EQ(canvas->hoverView->bounds().size.height, 3.05);
}

TEST(CanvasView, SpriteCopySetsTheContentSize) {
    auto canvas = CanvasView::make();
    canvas->setSpriteCopy(platform::BitmapContext::make(7, 5)->makeImage());
    EXPECT_EQ(canvas->contentSize(), (platform::Size{7, 5}));
}
