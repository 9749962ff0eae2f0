/*
 * Exercises View and ScrollView through their public methods and checks the numbers that come out.
 * The View tests cover how frame, bounds, centre and scale relate, how points convert through a
 * scroll offset and a zoom, how the tree owns its views, and how safe-area insets and appearance
 * pass down the tree. The last test checks that ScrollView zooming resizes the delegate's view and
 * clamps the scale to its limits.
 */
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

// A frame at (10, 20) sized 100×50 has bounds at the origin and centre (10+50, 20+25). At scale 2
// it keeps that centre and doubles its size, so its origin moves to (60−100, 45−50).
TEST(View, FrameBoundsCenterAndScaleStayConsistent) {
    auto view = View::make({10, 20, 100, 50});
    EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
    EXPECT_EQ(view->center(), (Point{60, 45}));
    view->setScale(2);
    EXPECT_EQ(view->frame(), Rect(-40, -5, 200, 100)); // grows about its centre
    // At scale 2, a 40×40 frame leaves bounds of 40/2 = 20 on each side.
    view->setFrame({0, 0, 40, 40});
    EXPECT_EQ(view->bounds().size, (Size{20, 20}));
    EXPECT_EQ(view->layer()->frame, view->frame());
    view->setFrame({NAN, 0, 1, 1}); // ignored
    EXPECT_EQ(view->frame(), Rect(0, 0, 40, 40));
}

// Content at scale 4 maps (8, 4) to (32, 16). In the window that point then moves by the scroll
// view's origin (50, 50) less its offset (10, 20).
TEST(View, ConvertsPointsThroughScrollAndZoom) {
    auto root = View::make({0, 0, 300, 300});
    auto scroll = std::make_shared<ScrollView>(Rect{50, 50, 200, 200});
    auto content = View::make({0, 0, 32, 32});
    root->addSubview(scroll);
    scroll->addSubview(content);
    content->setScale(4);
    content->setFrame({0, 0, 128, 128});
    scroll->setContentOffset({10, 20});

    const Point inContent{8, 4};
    const Point inWindow = content->convertToWindow(inContent);
    EXPECT_EQ(inWindow, (Point{50 - 10 + 32, 50 - 20 + 16}));
    EXPECT_EQ(content->convertFromWindow(inWindow), inContent);
    // In the scroll view's own space the point is the scaled one, with no offset or origin
    // applied.
    EXPECT_EQ(content->convert(inContent, scroll.get()), (Point{32, 16}));
}

// The child's only strong owner left after the block is its parent, so removing it from the tree
// frees it.
TEST(View, TreeHoldsChildrenStronglyAndParentsWeakly) {
    auto parent = View::make();
    std::weak_ptr<View> weakChild;
    {
        auto child = View::make();
        weakChild = child;
        parent->addSubview(child);
        parent->addSubview(child); // re-adding moves, never duplicates
        EXPECT_EQ(parent->subviews().size(), 1u);
        child->addSubview(parent); // a cycle is refused
        EXPECT_TRUE(child->subviews().empty());
    }
    ASSERT_FALSE(weakChild.expired());
    weakChild.lock()->removeFromSuperview();
    EXPECT_TRUE(weakChild.expired());
}

TEST(View, SafeAreaAndAppearanceAreInherited) {
    struct Watcher : View {
        int changes = 0;
        void traitCollectionDidChange(const TraitCollection&) override { ++changes; }
    };
    auto root = View::make({0, 0, 100, 200});
    root->setSafeAreaInsets({20, 0, 30, 0});
    auto child = std::make_shared<Watcher>();
    child->setFrame({0, 10, 100, 100});
    root->addSubview(child);
    // The root's top inset of 20 overlaps the child, which starts at y 10, by 10. The child ends
    // at 110, above the bottom bar that starts at 170, so its bottom inset is 0.
    EXPECT_EQ(child->safeAreaInsets(), (EdgeInsets{10, 0, 0, 0}));
    EXPECT_EQ(child->safeAreaLayoutFrame(), Rect(0, 10, 100, 90));

    // Content scrolled under the bars is covered by them, and no more.
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 100, 200});
    root->addSubview(scroll);
    auto content = View::make({0, 0, 100, 1000});
    scroll->addSubview(content);
    // At offset 300, content rows 300 to 500 are on screen, fully under both bars. At −50 the
    // content begins 50 below the top, clear of the 20-high top bar.
    scroll->setContentOffset({0, 300});
    EXPECT_EQ(content->safeAreaInsets(), (EdgeInsets{20, 0, 30, 0}));
    scroll->setContentOffset({0, -50});
    EXPECT_EQ(content->safeAreaInsets(), (EdgeInsets{0, 0, 30, 0}));

    root->setAppearanceOverride(Appearance::dark);
    EXPECT_EQ(child->traitCollection().appearance, Appearance::dark);
    EXPECT_EQ(child->changes, 1);
    root->setAppearanceOverride(Appearance::dark); // no change, no callback
    EXPECT_EQ(child->changes, 1);
}

TEST(ScrollView, ZoomScalesTheZoomedViewWithinItsLimits) {
    struct Delegate : ScrollViewDelegate {
        std::shared_ptr<View> zoomed;
        int zooms = 0;
        std::shared_ptr<View> viewForZooming(ScrollView&) override { return zoomed; }
        void scrollViewDidZoom(ScrollView&) override { ++zooms; }
    };
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 100, 100});
    auto delegate = std::make_shared<Delegate>();
    delegate->zoomed = ImageView::make({0, 0, 32, 32});
    scroll->addSubview(delegate->zoomed);
    scroll->setDelegate(delegate);
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(32);

    scroll->setZoomScale(4);
    EXPECT_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(delegate->zoomed->frame(), Rect(0, 0, 128, 128));
    EXPECT_EQ(scroll->contentSize(), (Size{128, 128}));
    scroll->setZoomScale(1000);
    EXPECT_EQ(scroll->zoomScale(), 32);
    scroll->setZoomScale(0);
    scroll->setZoomScale(INFINITY);
    EXPECT_EQ(scroll->zoomScale(), 32);
    // Only the zoom to 4 and the zoom clamped to 32 are counted. Neither 0 nor infinity counts as
    // a zoom.
    EXPECT_EQ(delegate->zooms, 2);
}
