#include "CanvasFixture.h"

#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace dotloom;
using namespace dotloom::test;

TEST(CanvasZoom, FitFillsTheSafeAreaAndCentresTheOtherDirection) {
    struct Case {
        int64_t sprite;
        platform::Size screen;
        double scale, zoom;
        platform::Point offset;
        platform::EdgeInsets inset;
    };
    const Case cases[] = {
        // 375 / 300 > 1: the height fits, 300 / 16 = 18.75 points a pixel.
        {16, {375, 300}, 2, 9.375, {-37.5, 0}, {0, 37.5, 0, 37.5}},
        {16, {320, 480}, 2, 10, {0, -80}, {80, 0, 80, 0}},
        // s dropped to 1; the fit lies below the limits, which collapse onto it.
        {1024, {375, 600}, 1, 375.0 / 1024, {0, -112.5}, {112.5, 0, 112.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        CanvasFixture f(c.sprite, c.sprite, c.screen);
        EXPECT_EQ(f.s(), c.scale);
        EXPECT_DOUBLE_EQ(f.canvas->zoomScale(), c.zoom);
        EXPECT_DOUBLE_EQ(f.canvas->contentOffset().x, c.offset.x);
        EXPECT_DOUBLE_EQ(f.canvas->contentOffset().y, c.offset.y);
        EXPECT_EQ(f.canvas->contentInset(), c.inset);
        EXPECT_EQ(f.canvas->checkerboardView->frame().origin, (platform::Point{0, 0}));
        // The whole sprite is on screen, touching two opposite edges.
        const platform::Point topLeft = f.at(0, 0),
                              bottomRight = f.at(double(c.sprite), double(c.sprite));
        EXPECT_NEAR(std::min(topLeft.x, topLeft.y), 0, 1e-9);
        EXPECT_NEAR(bottomRight.x - topLeft.x, std::min(c.screen.width, c.screen.height), 1e-9);
    }
    CanvasFixture f(1024, 1024);
    EXPECT_DOUBLE_EQ(f.canvas->minimumZoomScale(), 375.0 / 1024);
    EXPECT_DOUBLE_EQ(f.canvas->maximumZoomScale(), 375.0 / 1024);
}

TEST(CanvasZoom, SmallContentIsCentredByOffsetAndInsetAroundTheSafeArea) {
    CanvasFixture f;
    f.window->setSafeAreaInsets({44, 10, 34, 20});
    f.canvas->zoomToFit();
    // 345 × 522 visible: the width fits, 345 / 16 points a pixel.
    EXPECT_DOUBLE_EQ(f.canvas->zoomScale(), 345.0 / 32);
    const double margin = (522 - 345) / 2.0;
    EXPECT_DOUBLE_EQ(f.canvas->contentOffset().y, -margin - 44 + 34);
    EXPECT_EQ(f.canvas->contentInset(), (platform::EdgeInsets{margin + 44, 10, margin + 34, 20}));
    // Content wider than the safe area but narrower than the view: a negative margin.
    f.canvas->setZoomScale(360.0 / 32);
    EXPECT_DOUBLE_EQ(f.canvas->contentInset().left, (345 - 360) / 2.0 + 10);
}

TEST(CanvasZoom, FitWithoutAVisibleAreaDoesNothing) {
    CanvasFixture f;
    const double zoom = f.canvas->zoomScale();
    f.canvas->setFrame({0, 0, 0, 600});
    f.canvas->zoomToFit();
    EXPECT_EQ(f.canvas->zoomScale(), zoom);
    EXPECT_FALSE(f.canvas->zoomEnabledOverride);
    EXPECT_EQ(f.canvas->minimumZoomScale(), 1);
}

TEST(CanvasZoom, OverrideLastsATenthOfASecondAfterEachFit) {
    CanvasFixture f;
    EXPECT_FALSE(f.canvas->zoomEnabledOverride);
    for (int64_t i = 0; i < 9; ++i)
        f.document->currentOperationPixelPoints.insert({i, 0}, {});
    EXPECT_FALSE(f.canvas->shouldStartZooming()); // a long stroke is under way
    f.canvas->zoomToFit();
    EXPECT_TRUE(f.canvas->shouldStartZooming());
    f.canvas->scrollViewWillBeginZooming(*f.canvas, f.canvas->checkerboardView.get());
    EXPECT_FALSE(f.canvas->userWillStartZooming); // a fit's own zoom is not the user's
    f.loop->advance(0.1);
    EXPECT_FALSE(f.canvas->zoomEnabledOverride);
    EXPECT_FALSE(f.canvas->shouldStartZooming());
    f.document->currentOperationPixelPoints.clear();
    EXPECT_TRUE(f.canvas->shouldStartZooming());
    f.canvas->setZoomEnabled(false);
    EXPECT_FALSE(f.canvas->shouldStartZooming());
}

TEST(CanvasZoom, DisabledZoomHoldsTheScaleAgainstPinchesButNotFits) {
    CanvasFixture f;
    const double zoom = f.canvas->zoomScale();
    f.canvas->setZoomEnabled(false);
    EXPECT_EQ(f.canvas->minimumZoomScale(), zoom);
    EXPECT_EQ(f.canvas->maximumZoomScale(), zoom);
    f.down(f.centre({4, 8}), 1);
    f.down(f.centre({10, 8}), 2);
    f.move(f.centre({14, 8}), 2);
    f.up(f.centre({14, 8}), 2);
    f.up(f.centre({4, 8}), 1);
    EXPECT_EQ(f.canvas->zoomScale(), zoom);

    f.canvas->setFrame({0, 0, 320, 480}); // a fit outside the frozen range collapses it
    EXPECT_DOUBLE_EQ(f.canvas->zoomScale(), 10);
    EXPECT_DOUBLE_EQ(f.canvas->minimumZoomScale(), 10);
    f.canvas->setZoomEnabled(true);
    EXPECT_EQ(f.canvas->minimumZoomScale(), 1);
    EXPECT_EQ(f.canvas->maximumZoomScale(), 32);
    // setupView restores the limits whatever was written before it.
    auto canvas = CanvasView::make({0, 0, 375, 600});
    canvas->setZoomEnabled(false);
    canvas->documentController->setContext(platform::BitmapContext::make(4, 4));
    canvas->setupView();
    EXPECT_EQ(canvas->minimumZoomScale(), 1);
    EXPECT_EQ(canvas->maximumZoomScale(), 32);
}

TEST(CanvasZoom, PinchEndingNearAFullWidthOrHeightSnapsToIt) {
    // The content's width as a share of the safe width when the pinch ends, in a
    // 375 × 600 view showing a 16 × 16 sprite: widths fit at zoom 375 / 32, heights
    // at 600 / 32, which is a share of 1.6.
    const double widthFit = 375.0 / 32, heightFit = 600.0 / 32;
    struct Case {
        double share;
        bool snaps;
        double endZoom;
    };
    const Case cases[] = {
        {1.10, true, widthFit},         {0.90, true, widthFit},
        {1.12, true, widthFit},         {1.15, false, 1.15 * widthFit},
        {0.88, false, 0.88 * widthFit}, {1.6, true, heightFit},
        {1.6 * 0.95, true, heightFit},  {1.6 * 1.2, false, 1.6 * 1.2 * widthFit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        CanvasFixture f;
        const double zoom = c.share * widthFit;
        f.canvas->setZoomScale(zoom);
        f.canvas->userWillStartZooming = true;
        f.canvas->scrollViewDidEndZooming(*f.canvas, f.canvas->checkerboardView.get(), zoom);
        f.loop->advance(platform::ScrollView::zoomAnimationDuration);
        EXPECT_NEAR(f.canvas->zoomScale(), c.endZoom, 1e-9);
        // Only a pinch that did not snap lets go of the flag.
        EXPECT_EQ(f.canvas->userWillStartZooming, c.snaps);
    }
    CanvasFixture f;
    f.canvas->userWillStartZooming = true;
    f.canvas->scrollViewDidEndZooming(*f.canvas, nullptr, 1);
    f.loop->advance(1);
    EXPECT_TRUE(f.canvas->userWillStartZooming);
}

TEST(CanvasZoom, PinchThroughTheWindowZoomsAndSnapsNearTheFit) {
    CanvasFixture f;
    const double fit = f.canvas->zoomScale();
    // Where the fingers go, measured on the sprite as it lies before the pinch.
    const platform::Point a0 = f.at(6.5, 8.5), b0 = f.at(10.5, 8.5);
    const platform::Point a1 = f.at(5.5, 8.5), b1 = f.at(11.5, 8.5);
    const platform::Point a2 = f.at(8.5 - 2.1, 8.5), b2 = f.at(8.5 + 2.1, 8.5);
    f.down(a0, 1);
    f.down(b0, 2);
    f.move(a1, 1);
    f.move(b1, 2); // 4 → 6 pixels apart
    EXPECT_TRUE(f.canvas->userWillStartZooming);
    EXPECT_NEAR(f.canvas->zoomScale(), fit * 1.5, 1e-9);
    f.move(a2, 1);
    f.move(b2, 2); // 1.05 × the fit
    f.up(a2, 1);
    f.up(b2, 2);
    f.loop->advance(1);
    EXPECT_NEAR(f.canvas->zoomScale(), fit, 1e-9);
    EXPECT_TRUE(f.canvas->userWillStartZooming); // a snap keeps it
    EXPECT_EQ(f.picture(), marked({}));          // no stray dot
}
