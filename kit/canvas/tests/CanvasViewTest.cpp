/*
 * Checks how a CanvasView is built and set up. This covers its defaults and its weak controller
 * link right after make, the view tree, scroll settings and gesture recognisers that setupView
 * installs, and the zoom fit that follows 0.1 s later. Further cases cover the checkerboard image
 * and the rule that lowers the sprite scale on narrow views, rebuilding on appearance changes,
 * refitting on resize, hover-square placement, and the point count below which an operation can
 * still be cancelled.
 */
#include "CanvasFixture.h"

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <gtest/gtest.h>

using namespace dotloom;
using namespace dotloom::test;
using platform::Appearance;
using platform::DynamicColor;

namespace {

// The checker image's pixel as a colour.
platform::Color checker(const CanvasView& canvas, int64_t x, int64_t y) {
    // The checkerboard bytes are read in the order blue, green, red, alpha and scaled from 0–255
    // to 0–1.
    const uint8_t* p = canvas.checkerboardView->image()->pixel(x, y);
    return platform::Color::sRGB(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, p[3] / 255.0);
}

} // namespace

TEST(CanvasView, NewCanvasHasItsDefaultsAndOwnsAControllerThatPointsBackWeakly) {
    std::weak_ptr<DocumentController> controller;
    {
        auto canvas = CanvasView::make();
        ASSERT_TRUE(canvas->documentController);
        EXPECT_EQ(canvas->documentController->canvasView.lock(), canvas);
        EXPECT_EQ(canvas->toolSizeCopy, (PixelSize{1, 1}));
        EXPECT_EQ(canvas->spriteZoomScale(), 2.0);
        EXPECT_TRUE(canvas->zoomEnabled());
        EXPECT_FALSE(canvas->pixelGridEnabled || canvas->tileGridEnabled);
        EXPECT_EQ(canvas->nonDrawingFingerAction, FingerAction::ignore);
        EXPECT_TRUE(canvas->twoFingerUndoEnabled);
        EXPECT_TRUE(canvas->applePencilCanEyedrop);
        EXPECT_FALSE(canvas->applePencilUsed || canvas->shouldFillPaths ||
                     canvas->zoomEnabledOverride || canvas->userWillStartZooming);
        EXPECT_EQ(canvas->checkerboardColor1, DynamicColor::systemGray4());
        EXPECT_EQ(canvas->checkerboardColor2, DynamicColor::systemGray5());
        EXPECT_TRUE(canvas->subviews().empty()); // no view tree before setupView
        controller = canvas->documentController;
    }
    EXPECT_TRUE(controller.expired()); // no cycle keeps either alive
    // Making a canvas from an archive needs a frame. Without one the result is null; with one the
    // frame is kept and the controller links back in the same way.
    EXPECT_FALSE(CanvasView::makeFromArchive(std::nullopt));
    auto archived = CanvasView::makeFromArchive(platform::Rect{0, 0, 100, 50});
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->frame(), (platform::Rect{0, 0, 100, 50}));
    EXPECT_EQ(archived->documentController->canvasView.lock(), archived);
}

TEST(CanvasView, FingerActionTextsMatchExactly) {
    for (FingerAction action :
         {FingerAction::draw, FingerAction::move, FingerAction::eyedrop, FingerAction::ignore})
        EXPECT_EQ(fingerActionFromRaw(rawValue(action)), action);
    EXPECT_EQ(rawValue(FingerAction::eyedrop), "eyedrop");
    // Parsing is case-sensitive and rejects the empty string.
    EXPECT_FALSE(fingerActionFromRaw("Move"));
    EXPECT_FALSE(fingerActionFromRaw(""));
}

TEST(CanvasView, SetupBuildsTheTreeGesturesAndShowsTheSpriteAtZoomFourUntilTheFit) {
    CanvasFixture f(16, 16);
    // The fixture has run the deferred fit; do a fresh setup to see the moment before.
    auto canvas = CanvasView::make({0, 0, 375, 600});
    f.window->addSubview(canvas);
    canvas->documentController->setContext(platform::BitmapContext::make(16, 16));
    canvas->setupView();

    // Before the fit the zoom is 4, so the checkerboard (16 pixels at sprite scale 2) spans 16 × 2
    // × 4 = 128 points.
    EXPECT_EQ(canvas->zoomScale(), 4.0);
    EXPECT_EQ(canvas->minimumZoomScale(), 1.0);
    EXPECT_EQ(canvas->maximumZoomScale(), 32.0);
    EXPECT_EQ(canvas->checkerboardView->frame(), (platform::Rect{0, 0, 128, 128}));
    EXPECT_EQ(canvas->delegate().get(), static_cast<platform::ScrollViewDelegate*>(canvas.get()));
    EXPECT_EQ(canvas->panGestureRecognizer()->minimumNumberOfTouches, 2u);
    EXPECT_FALSE(canvas->delaysContentTouches || canvas->scrollsToTop ||
                 canvas->showsHorizontalScrollIndicator || canvas->showsVerticalScrollIndicator);

    ASSERT_EQ(canvas->subviews().size(), 1u);
    EXPECT_EQ(canvas->subviews()[0], canvas->checkerboardView);
    EXPECT_EQ(canvas->spriteView->superview(), canvas->checkerboardView);
    EXPECT_EQ(canvas->hoverView->superview(), canvas->spriteView);
    f.window->layoutIfNeeded();
    EXPECT_EQ(canvas->spriteView->frame(), (platform::Rect{0, 0, 32, 32})); // pinned, unzoomed
    EXPECT_EQ(canvas->checkerboardView->layer()->magnificationFilter,
              platform::LayerFilter::nearest);
    EXPECT_EQ(canvas->spriteView->layer()->magnificationFilter, platform::LayerFilter::nearest);
    ASSERT_TRUE(canvas->spriteView->image());
    EXPECT_EQ(canvas->spriteView->image()->width(), 16);

    EXPECT_TRUE(canvas->hoverView->isHidden());
    EXPECT_EQ(canvas->hoverView->layer()->borderWidth, 0.1);
    EXPECT_EQ(canvas->hoverView->layer()->borderColor,
              DynamicColor::label().resolved(Appearance::light));
    // The hover square is one pixel at scale 2 plus 0.05, which is 2.05.
    EXPECT_DOUBLE_EQ(canvas->hoverView->frame().size.width, 2.05);

    // Ours follow the scroll view's own recognisers, in the order that decides ties.
    const auto& recognizers = canvas->gestureRecognizers();
    ASSERT_GE(recognizers.size(), 5u);
    const auto ours = std::vector(recognizers.end() - 5, recognizers.end());
    auto swipe = [&](size_t i) {
        return dynamic_cast<platform::SwipeGestureRecognizer*>(ours[i].get());
    };
    auto tap = [&](size_t i) {
        return dynamic_cast<platform::TapGestureRecognizer*>(ours[i].get());
    };
    // The expected order is left swipe, right swipe, three-finger tap, two-finger tap, then hover.
    ASSERT_TRUE(swipe(0) && swipe(1) && tap(2) && tap(3));
    EXPECT_EQ(swipe(0)->direction, unsigned(platform::SwipeDirection::left));
    EXPECT_EQ(swipe(1)->direction, unsigned(platform::SwipeDirection::right));
    EXPECT_EQ(swipe(0)->numberOfTouchesRequired, 3);
    EXPECT_EQ(tap(2)->numberOfTouchesRequired, 3);
    EXPECT_EQ(tap(3)->numberOfTouchesRequired, 2);
    EXPECT_TRUE(dynamic_cast<platform::HoverGestureRecognizer*>(ours[4].get()));
    EXPECT_EQ(canvas->interactions().size(), 1u);

    // The fit comes 0.1 s later, and not before.
    f.loop->advance(0.09);
    EXPECT_EQ(canvas->zoomScale(), 4.0);
    f.loop->advance(0.01);
    // The fit sets the zoom to the 375-point width over the 32-point checkerboard: 375 / 16 / 2 ≈
    // 11.72.
    EXPECT_DOUBLE_EQ(canvas->zoomScale(), 375.0 / 16 / 2);
}

TEST(CanvasView, CheckerboardHasOnePointSquaresAndDropsTheSpriteScaleOnNarrowViews) {
    struct Case {
        int64_t sprite;
        double safeWidth;
        double scale;
    };
    // The sprite scale stays 2 while the safe width divided by twice the sprite's pixel count is
    // at least 4, and drops to 1 below that. So 128 / 32 = 4 keeps it, but 127 / 32 does not.
    const Case cases[] = {
        {16, 375, 2},  // 375 / 32 ≈ 11.7
        {128, 375, 1}, // 375 / 256 ≈ 1.46 < 4
        {16, 128, 2},  // exactly 4 keeps the scale
        {16, 127, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.safeWidth);
        CanvasFixture f(c.sprite, c.sprite, {c.safeWidth, 600});
        EXPECT_EQ(f.s(), c.scale);
        const auto& image = f.canvas->checkerboardView->image();
        // The image has one pixel for each point of the unzoomed sprite, at image scale 1.
        EXPECT_EQ(image->width(), int64_t(c.scale) * c.sprite);
        EXPECT_EQ(image->scale(), 1);
        // Horizontal neighbours alternate between the two greys and diagonal neighbours match, so
        // each square is one point wide.
        EXPECT_EQ(checker(*f.canvas, 0, 0),
                  DynamicColor::systemGray4().resolved(Appearance::light));
        EXPECT_EQ(checker(*f.canvas, 1, 0),
                  DynamicColor::systemGray5().resolved(Appearance::light));
        EXPECT_EQ(checker(*f.canvas, 1, 1), checker(*f.canvas, 0, 0));
        // The hover square is one pixel at the chosen scale plus 0.05.
        EXPECT_DOUBLE_EQ(f.canvas->hoverView->bounds().size.width, c.scale + 0.05);
    }
    // The rule never raises the scale again.
    CanvasFixture f(128, 128);
    // An 8 × 8 bitmap would pass the rule at scale 2 (375 / 16 ≈ 23), but the rebuilt checkerboard
    // stays at scale 1 and 8 points wide.
    f.document->setContext(platform::BitmapContext::make(8, 8));
    f.canvas->makeCheckerboard();
    EXPECT_EQ(f.s(), 1);
    EXPECT_EQ(f.canvas->checkerboardView->image()->width(), 8);
}

TEST(CanvasView, AppearanceChangeRebuildsTheCheckerboardOnly) {
    CanvasFixture f;
    const platform::Color border = f.canvas->hoverView->layer()->borderColor;
    // Switching to dark redraws the squares in the dark greys, while the hover border keeps the
    // colour it had.
    f.window->setAppearanceOverride(Appearance::dark);
    EXPECT_EQ(checker(*f.canvas, 0, 0), DynamicColor::systemGray4().resolved(Appearance::dark));
    EXPECT_EQ(checker(*f.canvas, 0, 1), DynamicColor::systemGray5().resolved(Appearance::dark));
    EXPECT_EQ(f.canvas->hoverView->layer()->borderColor, border);
    // A checker colour set meanwhile counts at the next rebuild.
    f.canvas->checkerboardColor1 = platform::Color::sRGB(1, 0, 0);
    EXPECT_NE(checker(*f.canvas, 0, 0), platform::Color::sRGB(1, 0, 0));
    f.window->setAppearanceOverride(Appearance::light);
    EXPECT_EQ(checker(*f.canvas, 0, 0), platform::Color::sRGB(1, 0, 0));
}

TEST(CanvasView, SizeChangesRefitExceptDuringAUserPinch) {
    CanvasFixture f;
    f.canvas->setFrame({0, 0, 320, 480});
    // A new frame refits the zoom: 320 / 32 = 10 points per pixel.
    EXPECT_DOUBLE_EQ(f.canvas->zoomScale(), 10.0);
    // While a user pinch is flagged, the wider frame leaves the zoom at 10.
    f.canvas->userWillStartZooming = true;
    f.canvas->setFrame({0, 0, 375, 600});
    EXPECT_DOUBLE_EQ(f.canvas->zoomScale(), 10.0);
    // Without a bitmap there is nothing to fit.
    auto bare = CanvasView::make();
    bare->setFrame({0, 0, 100, 100});
    // A canvas with no bitmap gets no fit, so the zoom override that a fit turns on stays off.
    EXPECT_FALSE(bare->zoomEnabledOverride);
}

TEST(CanvasView, PropertyWritesResizeTheHoverSquareAndTheContent) {
    CanvasFixture f;
    f.canvas->setTool(PencilTool{3});
    EXPECT_EQ(f.canvas->toolSizeCopy, (PixelSize{3, 3}));
    // Size 3 at scale 2 is 6 points plus 0.05; at scale 1 it becomes 3.05.
    EXPECT_DOUBLE_EQ(f.canvas->hoverView->bounds().size.width, 6.05);
    f.canvas->setSpriteZoomScale(1.0);
    EXPECT_DOUBLE_EQ(f.canvas->hoverView->bounds().size.height, 3.05);
    EXPECT_EQ(f.document->tool(), Tool(PencilTool{3}));
    // Replacing the sprite image sets the content size to the image's 7 × 5.
    f.canvas->setSpriteCopy(platform::BitmapContext::make(7, 5)->makeImage());
    EXPECT_EQ(f.canvas->contentSize(), (platform::Size{7, 5}));
    EXPECT_EQ(f.canvas->undoManager(), f.undoManager);
}

TEST(CanvasView, HoverSquareSitsOnTheFootprintAndHidesOffTheSprite) {
    CanvasFixture f;
    f.canvas->updateHoverView({3, 4});
    EXPECT_FALSE(f.canvas->hoverView->isHidden());
    const platform::Rect frame = f.canvas->hoverView->frame();
    // The origin is the pixel times scale 2, less 0.05: 6 − 0.05 for x and 8 − 0.05 for y.
    EXPECT_NEAR(frame.origin.x, 5.95, 1e-12);
    EXPECT_NEAR(frame.origin.y, 7.95, 1e-12);
    EXPECT_NEAR(frame.size.width, 2.05, 1e-12);
    EXPECT_EQ(f.recorder->hover, (PixelPoint{3, 4}));
    // Each outside point lies one beyond the left, right or bottom edge of the 16-pixel sprite.
    // Each follows a visible square at (3, 4), so the hide and the cleared hover point in both the
    // document and the recorder come from that move off the sprite.
    for (PixelPoint outside : {PixelPoint{-1, 5}, PixelPoint{16, 0}, PixelPoint{0, 16}}) {
        f.canvas->updateHoverView({3, 4});
        f.canvas->updateHoverView(outside);
        EXPECT_TRUE(f.canvas->hoverView->isHidden());
        EXPECT_EQ(f.document->hoverPoint(), std::nullopt);
        EXPECT_EQ(f.recorder->hover, std::nullopt);
    }
}

TEST(CanvasView, OperationStaysCancelableUpToEightFootprints) {
    CanvasFixture f;
    // The lambda replaces the operation's points with count points along row 0.
    auto record = [&](int64_t count) {
        f.document->currentOperationPixelPoints.clear();
        for (int64_t i = 0; i < count; ++i)
            f.document->currentOperationPixelPoints.insert({i, 0}, ColorComponents::clear);
    };
    // The limit is eight footprints' worth of points: 8 for size 1 and 8 × 9 = 72 for size 3. One
    // more point than that makes the operation no longer cancelable.
    const std::tuple<Tool, int64_t, bool> cases[] = {
        {PencilTool{1}, 8, true},   {PencilTool{1}, 9, false}, {EraserTool{3}, 72, true},
        {ShadowTool{3}, 73, false}, {FillTool{}, 8, true},     {MoveTool{}, 9, false},
    };
    for (const auto& [tool, count, cancelable] : cases) {
        f.canvas->setTool(tool);
        record(count);
        EXPECT_EQ(f.canvas->drawnPointsAreCancelable(), cancelable) << count;
    }
}
