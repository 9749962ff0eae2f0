/*
 * Feeds pointer, hover, zoom and stylus input through a window on a manual-clock run loop. It
 * checks how gesture recognisers share touches with views, covering taps, double taps, swipes,
 * hovers, pinches and pans, held-back and cancelled touches, bad input, views torn down
 * mid-gesture, host zooms against pinches, and pencil double taps. Recording views and the
 * ZoomingView scroll view write their callbacks into the fixture's log, and attach writes each
 * recogniser's action into the same log, so one sequence shows the order of both.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/HoverGestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PencilInteraction.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace platform {
namespace {

using Log = std::vector<std::string>;

// A view that writes down every touch callback it gets.
template <class Base> class Recording : public Base {
  public:
    using Base::Base;
    // Must be set before any touch arrives, because note writes through it unconditionally.
    Log* log = nullptr;
    Event lastEvent;
    std::vector<Point> samples; // coalesced locations seen in this view's coordinates

    void touchesBegan(const TouchSet& t, const Event* e) override { note("began", t, e); }
    void touchesMoved(const TouchSet& t, const Event* e) override { note("moved", t, e); }
    void touchesEnded(const TouchSet& t, const Event* e) override { note("ended", t, e); }
    void touchesCancelled(const TouchSet& t, const Event* e) override { note("cancelled", t, e); }

  private:
    void note(const char* what, const TouchSet& touches, const Event* event) {
        // Only the first touch of each set is logged and sampled, identified by its pointer id.
        log->push_back(std::string(what) + " " + std::to_string(touches.front()->pointerId()));
        // Coalesced samples come from the event, so a null event adds none.
        if (event)
            for (const auto& s : event->coalescedTouches(touches.front()))
                samples.push_back(s->location(this));
    }
};

class GestureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loop becomes main before any input, since the window performs each input on it.
        RunLoop::setMain(loop);
        window->addSubview(view);
        view->log = &log;
    }
    void TearDown() override { RunLoop::setMain(nullptr); }

    // Sends one input for the given pointer id, as a finger by default and with optional coalesced
    // samples.
    void send(InputPhase phase, int64_t id, double x, double y, TouchKind kind = TouchKind::finger,
              std::vector<InputSample> coalesced = {}) {
        PointerInput input;
        input.pointerId = id;
        input.kind = kind;
        input.phase = phase;
        input.location = {x, y};
        input.coalesced = std::move(coalesced);
        window->sendInput(input);
    }
    void down(int64_t id, double x, double y) { send(InputPhase::began, id, x, y); }
    void move(int64_t id, double x, double y) { send(InputPhase::moved, id, x, y); }
    void up(int64_t id, double x, double y) { send(InputPhase::ended, id, x, y); }
    // Adds a logging target and hands the recogniser back. Discrete recognisers log just their
    // name; continuous ones add their state, looked up in names by the state's integer value.
    template <class R> std::shared_ptr<R> attach(std::shared_ptr<R> r, const std::string& name) {
        r->addTarget([this, name](GestureRecognizer& g) {
            static const char* names[] = {"possible", "began",     "changed",
                                          "ended",    "cancelled", "failed"};
            log.push_back(name + (g.isDiscrete() ? "" : std::string(" ") + names[int(g.state())]));
        });
        view->addGestureRecognizer(r);
        return r;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>(clock);
    WindowRef window = Window::make({0, 0, 400, 400});
    std::shared_ptr<Recording<View>> view = std::make_shared<Recording<View>>(Rect{0, 0, 400, 400});
    Log log;
};

TEST_F(GestureTest, OneFingerReachesTheViewWithEverySample) {
    // Neither a two-touch tap nor a pinch can begin with one finger, so the view keeps all its
    // touches.
    attach(TapGestureRecognizer::make(2), "tap");
    attach(PinchGestureRecognizer::make(), "pinch");
    down(1, 10, 10);
    send(InputPhase::moved, 1, 40, 10, TouchKind::finger, {{{20, 10}, {}, 0}, {{30, 10}, {}, 0}});
    up(1, 40, 10);
    // Only touch callbacks appear, so neither recogniser fired.
    EXPECT_EQ(log, (Log{"began 1", "moved 1", "ended 1"}));
    // Oldest first, the event's own location last; the end brings its own sample.
    EXPECT_EQ(view->samples,
              (std::vector<Point>{{10, 10}, {20, 10}, {30, 10}, {40, 10}, {40, 10}}));
}

TEST_F(GestureTest, TwoFingerTapCancelsTheViewsTouchBeforeItsAction) {
    attach(TapGestureRecognizer::make(2), "tap");
    down(1, 100, 100);
    down(2, 150, 100); // the view follows finger 1 only
    up(1, 100, 100);   // its end waits: the tap may still happen
    EXPECT_EQ(log, (Log{"began 1"}));
    up(2, 150, 100);
    // Recognition cancels the view's held touch before the action is logged.
    EXPECT_EQ(log, (Log{"began 1", "cancelled 1", "tap"}));
}

TEST_F(GestureTest, FailedTapReleasesTheHeldBackEnd) {
    attach(TapGestureRecognizer::make(2), "tap");
    down(1, 100, 100);
    down(2, 150, 100);
    up(1, 100, 100);
    // Once maximumTapDuration has passed the tap fails, and the held end reaches the view.
    loop->advance(TapGestureRecognizer::maximumTapDuration + 0.01);
    EXPECT_EQ(log, (Log{"began 1", "ended 1"}));
    up(2, 150, 100);
    // Finger 2's end is not logged, since the view follows finger 1 only.
    EXPECT_EQ(log, (Log{"began 1", "ended 1"}));
}

TEST_F(GestureTest, TapFailsWhenAFingerWandersOrTooManyLand) {
    auto tap = attach(TapGestureRecognizer::make(2), "tap");
    down(1, 100, 100);
    down(2, 150, 100);
    // One point beyond allowableMovement, which is enough to fail the tap.
    move(2, 150, 100 + TapGestureRecognizer::allowableMovement + 1);
    up(1, 100, 100);
    up(2, 150, 111);
    // Three fingers are too many for this tap.
    down(3, 100, 100);
    down(4, 150, 100);
    down(5, 200, 100);
    up(3, 100, 100);
    up(4, 150, 100);
    up(5, 200, 100);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tap"), 0);
    // It is ready again for a proper tap.
    down(6, 100, 100);
    down(7, 150, 100);
    up(6, 100, 100);
    up(7, 150, 100);
    EXPECT_EQ(log.back(), "tap");
    // After firing it is back in possible, ready for the next gesture.
    EXPECT_EQ(tap->state(), GestureRecognizer::State::possible);
}

TEST_F(GestureTest, DoubleTapWaitsForTheSecondTap) {
    attach(TapGestureRecognizer::make(1, 2), "double");
    down(1, 50, 50);
    up(1, 50, 50);
    loop->advance(0.1);
    // The second tap lands 2 points from the first.
    down(2, 52, 50);
    up(2, 52, 50);
    // The first tap's end is held back, so the view still follows finger 1 and
    // never sees finger 2; the recognised double tap cancels finger 1.
    EXPECT_EQ(log, (Log{"began 1", "cancelled 1", "double"}));
}

TEST_F(GestureTest, ThreeFingerSwipeRecognisesOnlyInItsDirection) {
    attach(SwipeGestureRecognizer::make(SwipeDirection::left, 3), "left");
    attach(SwipeGestureRecognizer::make(SwipeDirection::right, 3), "right");
    for (int id = 1; id <= 3; ++id)
        down(id, 300, 100.0 + 40 * id);
    for (double dx : {-20.0, -40.0, -60.0})
        for (int id = 1; id <= 3; ++id)
            move(id, 300 + dx, 100.0 + 40 * id);
    // Each round logs one move, for finger 1, and the left swipe has been recognised by the end of
    // the third round, 60 points left.
    EXPECT_EQ(log, (Log{"began 1", "moved 1", "moved 1", "moved 1", "cancelled 1", "left"}));

    log.clear();
    for (int id = 1; id <= 3; ++id)
        up(id, 240, 100.0 + 40 * id);
    // Diagonal travel is neither left nor right.
    for (int id = 4; id <= 6; ++id)
        down(id, 100, 100.0 + 40 * id);
    // Each finger goes 60 right and 60 down.
    for (int id = 4; id <= 6; ++id)
        move(id, 160, 160.0 + 40 * id);
    // No cancellation follows, so neither swipe was recognised.
    EXPECT_EQ(log, (Log{"began 4", "moved 4"}));
}

TEST_F(GestureTest, SwipeTooSlowFails) {
    attach(SwipeGestureRecognizer::make(SwipeDirection::right, 1), "right");
    down(1, 10, 10);
    // The whole allowed duration passes before the finger moves.
    loop->advance(SwipeGestureRecognizer::maximumDuration + 0.01);
    move(1, 100, 10);
    up(1, 100, 10);
    // The view sees the whole touch, with no cancellation.
    EXPECT_EQ(log, (Log{"began 1", "moved 1", "ended 1"}));
}

TEST_F(GestureTest, HoverReportsBeganChangedEnded) {
    auto hover = attach(HoverGestureRecognizer::make(), "hover");
    view->setFrame({100, 100, 100, 100});
    // (120, 130) is (20, 30) in the view, whose frame starts at (100, 100).
    send(InputPhase::hovered, 9, 120, 130, TouchKind::stylus);
    EXPECT_EQ(hover->location(view.get()), (Point{20, 30}));
    send(InputPhase::hovered, 9, 140, 130, TouchKind::stylus);
    send(InputPhase::hovered, 9, 20, 20, TouchKind::stylus); // left the view
    send(InputPhase::hovered, 9, 150, 150, TouchKind::stylus);
    send(InputPhase::hoverEnded, 9, 150, 150, TouchKind::stylus);
    send(InputPhase::hovered, 9, 150, 150, TouchKind::stylus);
    send(InputPhase::began, 9, 150, 150, TouchKind::stylus); // touching down ends the hover
    // Leaving the view, hoverEnded and touching down each end a hover; coming back or hovering
    // again begins a new one.
    EXPECT_EQ(log, (Log{"hover began", "hover changed", "hover ended", "hover began", "hover ended",
                        "hover began", "hover ended", "began 9"}));
}

TEST_F(GestureTest, BadInputIsIgnored) {
    const double nan = std::nan("");
    // Only pointer 3's first press and its release reach the view; every other input here is
    // dropped.
    move(7, 10, 10); // never began
    up(8, 10, 10);
    send(InputPhase::cancelled, 9, 10, 10);
    down(1, nan, 10);
    down(2, -50, 10); // outside the window
    down(3, 10, 10);
    down(3, 20, 20); // already down
    move(3, INFINITY, 10);
    up(3, nan, nan); // ends where it last was
    EXPECT_EQ(log, (Log{"began 3", "ended 3"}));
    // No touch is left active, including the ones that were ignored.
    EXPECT_EQ(window->activeTouchCount(), 0u);

    // A view that leaves the window hears nothing more; nothing breaks.
    down(4, 10, 10);
    view->removeFromSuperview();
    move(4, 20, 10);
    up(4, 20, 10);
    EXPECT_EQ(log.back(), "began 4");
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(GestureTest, ActionsMayTearDownTheViewMidGesture) {
    auto tap = TapGestureRecognizer::make(2);
    std::weak_ptr<View> weakView = view;
    // The action removes its own recogniser, detaches the view and drops the fixture's reference,
    // all while the dispatch that called it is still running.
    tap->addTarget([this](GestureRecognizer& g) {
        log.push_back("tap");
        if (auto v = g.view()) v->removeGestureRecognizer(g.shared_from_this());
        view->removeFromSuperview();
        view.reset(); // the last owner lets go while the window is still dispatching
    });
    view->addGestureRecognizer(tap);
    tap.reset();
    // Two fingers going down and up fire the tap.
    down(1, 10, 10);
    down(2, 30, 10);
    up(1, 10, 10);
    up(2, 30, 10);
    // No owner is left, so the view was freed by the action.
    EXPECT_TRUE(weakView.expired());
    EXPECT_EQ(log, (Log{"began 1", "cancelled 1", "tap"}));
    down(3, 10, 10); // hits the bare window now
    up(3, 10, 10);
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

// A scroll view that is its own zoom delegate and writes down the callbacks.
class ZoomingView : public Recording<ScrollView>, public ScrollViewDelegate {
  public:
    using Recording<ScrollView>::Recording;
    ImageViewRef content = ImageView::make({0, 0, 100, 100});
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return content; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { log->push_back("willBegin"); }
    // Consecutive didZoom calls collapse into one entry, so the logs do not depend on how many
    // zoom steps a gesture takes.
    void scrollViewDidZoom(ScrollView&) override {
        if (log->empty() || log->back() != "didZoom") log->push_back("didZoom");
    }
    void scrollViewDidEndZooming(ScrollView&, View*, double) override { log->push_back("didEnd"); }
};

class ScrollGestureTest : public GestureTest {
  protected:
    // Swaps the plain view for the zooming scroll view, with touches passed to it without delay
    // and a zoom range of 1 to 8.
    void SetUp() override {
        GestureTest::SetUp();
        view->removeFromSuperview();
        window->addSubview(scroll);
        scroll->log = &log;
        scroll->addSubview(scroll->content);
        scroll->setDelegate(scroll);
        scroll->delaysContentTouches = false;
        scroll->setMinimumZoomScale(1);
        scroll->setMaximumZoomScale(8);
    }
    void TearDown() override {
        // Drops the delegate, which is the scroll view itself, before the loop is cleared.
        scroll->setDelegate({});
        GestureTest::TearDown();
    }
    std::shared_ptr<ZoomingView> scroll = std::make_shared<ZoomingView>(Rect{0, 0, 400, 400});
};

TEST_F(ScrollGestureTest, PinchCancelsTheFirstFingerThenZoomsWithCallbacksInOrder) {
    // Content as large as the view, so the zoomed content has room to scroll.
    scroll->content->setFrame({0, 0, 400, 400});
    scroll->setContentSize({400, 400});
    down(1, 40, 40); // lands on the image, which takes no touches: the scroll view gets it
    down(2, 80, 40);
    static_assert(PinchGestureRecognizer::hysteresis < 10);
    move(2, 90, 40);  // distance 40 → 50: the pinch begins, fingers' centroid at (65, 40)
    move(2, 120, 40); // distance 40 → 80, centroid now at (80, 40)
    EXPECT_EQ(log, (Log{"began 1", "cancelled 1", "willBegin", "didZoom"}));
    // The scale is the distance ratio, 80 / 40 = 2, so the 400 × 400 content becomes 800 × 800.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentSize(), (Size{800, 800}));
    // The content point that was under the centroid when the pinch began is under it still.
    const Point under = scroll->content->convertFromWindow({80, 40});
    EXPECT_NEAR(under.x, 65, 1e-9);
    EXPECT_NEAR(under.y, 40, 1e-9);
    up(2, 120, 40);
    // Lifting both fingers ends the zoom with didEnd.
    up(1, 40, 40);
    EXPECT_EQ(log, (Log{"began 1", "cancelled 1", "willBegin", "didZoom", "didEnd"}));
}

TEST_F(ScrollGestureTest, PinchKeepsTheContentUnderTheFingers) {
    scroll->setMaximumZoomScale(16);
    // At zoom 8 and offset (100, 100), window point (200, 200) is content point ((100 + 200) / 8,
    // …) = (37.5, 37.5).
    scroll->setZoomScale(8);
    scroll->setContentOffset({100, 100});
    down(1, 150, 200);
    down(2, 250, 200);
    move(1, 145, 200);
    move(2, 255, 200);
    move(1, 125, 200);
    move(2, 275, 200); // centroid stays at (200, 200), distance 100 → 150
    const Point content = scroll->content->convertFromWindow({200, 200});
    // 8 × 150 / 100 = 12, and the same content point is still under the unmoved centroid.
    EXPECT_NEAR(scroll->zoomScale(), 12, 1e-9);
    EXPECT_NEAR(content.x, (100 + 200) / 8.0, 1e-9);
    EXPECT_NEAR(content.y, (100 + 200) / 8.0, 1e-9);
}

TEST_F(ScrollGestureTest, NoPinchWhileZoomIsFrozen) {
    // A maximum of 1 equals the minimum, so no zoom is possible and the pinch never takes the
    // touches.
    scroll->setMaximumZoomScale(1);
    down(1, 40, 40);
    down(2, 80, 40);
    move(2, 140, 40);
    up(2, 140, 40);
    up(1, 40, 40);
    EXPECT_EQ(log, (Log{"began 1", "ended 1"}));
}

TEST_F(ScrollGestureTest, TwoFingerPanScrollsOnlyWhenContentIsLarger) {
    scroll->panGestureRecognizer()->minimumNumberOfTouches = 2;
    down(1, 200, 200);
    move(1, 150, 150); // one finger never scrolls
    up(1, 150, 150);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    scroll->setZoomScale(8); // content 800 × 800 in a 400 × 400 view
    down(2, 200, 200);
    down(3, 220, 200);
    // The fingers stay 20 apart, so their distance never changes and no pinch begins.
    move(2, 170, 170);
    move(3, 190, 170);
    move(2, 150, 150);
    move(3, 170, 150);
    // The centroid moved from (210, 200) to (160, 150), and the offset follows by the same 50 each
    // way.
    EXPECT_EQ(scroll->contentOffset(), (Point{50, 50}));
    // This goes far enough left that x would pass 800 − 400 = 400, the largest offset.
    for (int i = 0; i < 30; ++i) {
        move(2, 150 - 20 * i, 150);
        move(3, 170 - 20 * i, 150);
    }
    EXPECT_EQ(scroll->contentOffset(), (Point{400, 50})); // clamped at the content's edge
}

TEST_F(ScrollGestureTest, DelayedContentTouchesArriveLateOrNotAtAll) {
    scroll->delaysContentTouches = true;
    // The begin waits for contentTouchDelay before it reaches the view.
    down(1, 50, 50);
    EXPECT_TRUE(log.empty());
    loop->advance(ScrollView::contentTouchDelay);
    EXPECT_EQ(log, (Log{"began 1"}));
    up(1, 50, 50);
    // The second touch's begin is held back as well, and arrives together with its end at the
    // lift.
    down(2, 50, 50);
    up(2, 50, 50); // a quick tap is delivered whole when it lifts
    EXPECT_EQ(log, (Log{"began 1", "ended 1", "began 2", "ended 2"}));
}

TEST_F(ScrollGestureTest, TouchLocationFollowsZoomAndScroll) {
    scroll->setZoomScale(4);
    scroll->setContentOffset({40, 20});
    down(1, 10, 10);
    up(1, 10, 10);
    // The scroll view's own coordinates add the offset: (10 + 40, 10 + 20).
    EXPECT_EQ(scroll->samples.front(), (Point{50, 30}));
    const Point inContent = scroll->content->convertFromWindow({10, 10});
    // Content coordinates divide by the zoom: (50 / 4, 30 / 4).
    EXPECT_EQ(inContent, (Point{12.5, 7.5}));
}

TEST_F(ScrollGestureTest, HostZoomMatchesAnEquivalentPinch) {
    scroll->setMaximumZoomScale(16);
    // Each run starts from zoom 8 and offset (100, 60) with an empty log.
    auto start = [this] {
        scroll->setZoomScale(8);
        scroll->setContentOffset({100, 60});
        log.clear();
    };
    start();
    // Fingers about (150, 250), 100 apart, spreading to 150 in small steps so the
    // centroid never travels far enough to pan.
    down(1, 100, 250);
    down(2, 200, 250);
    for (int i = 1; i <= 5; ++i) {
        move(1, 100 - 5 * i, 250);
        move(2, 200 + 5 * i, 250);
    }
    up(1, 75, 250);
    up(2, 225, 250);
    // One move reaches the view before the pinch takes finger 1.
    EXPECT_EQ(log, (Log{"began 1", "moved 1", "cancelled 1", "willBegin", "didZoom", "didEnd"}));
    const double pinchScale = scroll->zoomScale();
    const Point pinchOffset = scroll->contentOffset();
    // 8 × 150 / 100 = 12.
    EXPECT_NEAR(pinchScale, 12, 1e-9);

    start();
    window->sendZoom(ZoomPhase::began, 1.1, {150, 250}); // the pinch, too, begins scaled
    // Scales are relative to the zoom at the begin, so 1.5 gives 12, as the pinch did.
    window->sendZoom(ZoomPhase::changed, 1.5, {150, 250});
    window->sendZoom(ZoomPhase::ended, 1, {0, 0});
    EXPECT_EQ(log, (Log{"willBegin", "didZoom", "didEnd"}));
    EXPECT_FALSE(scroll->isZooming());
    EXPECT_NEAR(scroll->zoomScale(), pinchScale, 1e-9);
    EXPECT_NEAR(scroll->contentOffset().x, pinchOffset.x, 1e-9);
    EXPECT_NEAR(scroll->contentOffset().y, pinchOffset.y, 1e-9);
    // Both kept the content point that was under (150, 250) there.
    const Point content = scroll->content->convertFromWindow({150, 250});
    // These are (100 + 150) / 8 and (60 + 250) / 8, the point that was under (150, 250) before
    // either zoom.
    EXPECT_NEAR(content.x, (100 + 150) / 8.0, 1e-9);
    EXPECT_NEAR(content.y, (60 + 250) / 8.0, 1e-9);
}

TEST_F(ScrollGestureTest, HostZoomClampsToTheLimitsAboutTheLocation) {
    // At zoom 1 and offset 0, content point (40, 30) is under window point (40, 30), and the zoom
    // keeps it there.
    EXPECT_TRUE(scroll->beginZooming({40, 30}));
    scroll->zoom(100, {40, 30});
    EXPECT_EQ(scroll->zoomScale(), 8);
    EXPECT_EQ(scroll->content->convertFromWindow({40, 30}), (Point{40, 30}));
    // 0.01 clamps to the minimum of 1, which brings the offset back to zero.
    scroll->zoom(0.01, {40, 30});
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    scroll->endZooming();
    EXPECT_EQ(log, (Log{"willBegin", "didZoom", "didEnd"}));
}

TEST_F(ScrollGestureTest, HostZoomsThatDoNothing) {
    struct Step {
        ZoomPhase phase;
        double scale;
        Point at;
        bool direct = false; // on the scroll view itself rather than through the window
    };
    // NaN and infinity feed the bad-location and bad-scale cases.
    const double nan = std::nan(""), inf = INFINITY;
    const Point middle{200, 200};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log log;
        bool frozen = false;
    } cases[] = {
        {"change without a begin", {{ZoomPhase::changed, 2, middle}}, {}},
        {"end without a begin", {{ZoomPhase::ended, 2, middle}}, {}},
        {"change without a begin, direct", {{ZoomPhase::changed, 2, middle, true}}, {}},
        {"end without a begin, direct", {{ZoomPhase::ended, 2, middle, true}}, {}},
        {"change after the end",
         {{ZoomPhase::began, 1, middle},
          {ZoomPhase::ended, 1, middle},
          {ZoomPhase::changed, 2, middle}},
         {"willBegin", "didEnd"}},
        {"begin outside the window",
         {{ZoomPhase::began, 2, {500, 200}},
          {ZoomPhase::changed, 2, middle},
          {ZoomPhase::ended, 1, middle}},
         {}},
        {"begin at no place",
         {{ZoomPhase::began, 2, {nan, nan}}, {ZoomPhase::changed, 2, middle}},
         {}},
        {"begin on a view above the scroll view",
         {{ZoomPhase::began, 2, {200, 20}},
          {ZoomPhase::changed, 2, middle},
          {ZoomPhase::ended, 1, middle}},
         {}},
        {"begin where the zoom is frozen",
         {{ZoomPhase::began, 2, middle},
          {ZoomPhase::changed, 2, middle},
          {ZoomPhase::ended, 1, middle}},
         {},
         true},
        {"begin where the zoom is frozen, direct", {{ZoomPhase::began, 2, middle, true}}, {}, true},
        {"scales that are not positive and finite",
         {{ZoomPhase::began, nan, middle},
          {ZoomPhase::changed, 0, middle},
          {ZoomPhase::changed, -2, middle},
          {ZoomPhase::changed, inf, middle},
          {ZoomPhase::changed, nan, middle},
          {ZoomPhase::changed, 2, {nan, 0}},
          {ZoomPhase::ended, 1, middle}},
         {"willBegin", "didEnd"}},
    };
    // Added after the scroll view, it takes the hits in the top 40 points, so a begin at (200, 20)
    // finds no zoomable scroll view from there upward.
    view->setFrame({0, 0, 400, 40}); // a bar over the scroll view
    window->addSubview(view);
    // Every case must leave zoom 1, offset 0 and no zoom in progress.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A maximum of 1 freezes the zoom for the frozen cases, and 8 restores it for the others.
        scroll->setMaximumZoomScale(c.frozen ? 1 : 8);
        log.clear();
        for (const Step& step : c.steps) {
            if (!step.direct)
                window->sendZoom(step.phase, step.scale, step.at);
            else if (step.phase == ZoomPhase::began)
                EXPECT_FALSE(scroll->beginZooming(step.at));
            else if (step.phase == ZoomPhase::changed)
                scroll->zoom(step.scale, step.at);
            else
                scroll->endZooming();
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(scroll->zoomScale(), 1);
        EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
        EXPECT_FALSE(scroll->isZooming());
    }
}

TEST_F(ScrollGestureTest, PinchAndHostZoomCannotTakeOverEachOther) {
    down(1, 100, 200);
    down(2, 200, 200);
    move(2, 220, 200); // the pinch begins at 1.2
    // While the pinch is zooming, the direct begin is refused and the direct zoom and end change
    // nothing.
    EXPECT_FALSE(scroll->beginZooming({300, 300}));
    scroll->zoom(4, {300, 300});
    scroll->endZooming();
    EXPECT_TRUE(scroll->isZooming());
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.2);
    move(2, 250, 200);
    up(2, 250, 200);
    up(1, 100, 200);
    // The pinch carries on to 150 / 100 = 1.5.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.5);
    EXPECT_EQ(log, (Log{"began 1", "cancelled 1", "willBegin", "didZoom", "didEnd"}));

    log.clear();
    window->sendZoom(ZoomPhase::began, 2, {200, 200}); // 3
    down(3, 100, 200);
    down(4, 200, 200);
    move(4, 250, 200); // a pinch that would give 4.5
    up(4, 250, 200);
    up(3, 100, 200);
    // The host zoom holds the scroll view, so the pinch changes nothing, though its recognition
    // still cancels finger 3 in the view.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
    EXPECT_TRUE(scroll->isZooming());
    // Relative to 1.5 at the begin, a scale of 1 returns the zoom to 1.5.
    window->sendZoom(ZoomPhase::changed, 1, {200, 200});
    window->sendZoom(ZoomPhase::ended, 1, {200, 200});
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.5);
    EXPECT_EQ(log, (Log{"willBegin", "didZoom", "began 3", "cancelled 3", "didZoom", "didEnd"}));
}

TEST_F(ScrollGestureTest, WindowZoomsTheNearestZoomableScrollViewItBeganOn) {
    scroll->setFrame({50, 50, 300, 300});
    scroll->setZoomScale(2);
    scroll->addSubview(std::make_shared<ScrollView>(Rect{0, 0, 300, 300})); // cannot zoom
    log.clear();
    window->sendZoom(ZoomPhase::began, 2, {110, 130}); // content point (30, 40)
    // A begin scale of 2 from zoom 2 gives 4; keeping content (30, 40) under scroll point (60, 80)
    // needs offset (30 × 4 − 60, 40 × 4 − 80).
    EXPECT_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(scroll->contentOffset(), (Point{30 * 4 - 60, 40 * 4 - 80}));
    window->sendZoom(ZoomPhase::changed, 2.5, {380, 380}); // off the scroll view: still it
    // 2 × 2.5 = 5.
    EXPECT_EQ(scroll->zoomScale(), 5);
    window->sendZoom(ZoomPhase::began, 1, {110, 130}); // the lost end is made up for
    EXPECT_EQ(log, (Log{"willBegin", "didZoom", "didEnd", "willBegin"}));
    // The new gesture starts from 5 with a scale of 1.
    EXPECT_EQ(scroll->zoomScale(), 5);

    // Taken out of the window mid-gesture, it zooms no more but still hears the end.
    scroll->removeFromSuperview();
    window->sendZoom(ZoomPhase::changed, 0.5, {110, 130});
    window->sendZoom(ZoomPhase::ended, 1, {110, 130});
    // The changed step is skipped because the scroll view is no longer in the window, but the
    // weakly kept target still gets the end.
    EXPECT_EQ(scroll->zoomScale(), 5);
    EXPECT_EQ(log.back(), "didEnd");
    EXPECT_FALSE(scroll->isZooming());
}

TEST(PencilInteractionTest, DoubleTapReachesTheDelegateOfAShownViewWithTheSettingOfTheMoment) {
    // The delegate asks for the preferred action at each tap, as the canvas does.
    struct Delegate : PencilInteractionDelegate {
        std::vector<PencilPreferredAction> seen;
        void pencilInteractionDidTap(PencilInteraction&) override {
            seen.push_back(PencilInteraction::preferredTapAction());
        }
    };
    // As a plain test, it installs and later clears the main run loop and the shared settings
    // itself.
    auto loop = std::make_shared<RunLoop>(std::make_shared<ManualClock>());
    RunLoop::setMain(loop);
    auto window = Window::make({0, 0, 100, 100});
    auto view = View::make({0, 0, 10, 10});
    auto interaction = PencilInteraction::make();
    auto delegate = std::make_shared<Delegate>();
    interaction->setDelegate(delegate);
    view->addInteraction(interaction);
    window->sendStylusDoubleTap(); // not in the window yet
    window->addSubview(view);
    // This is the first tap that reaches the delegate, seeing the setting as it starts.
    window->sendStylusDoubleTap();
    // The user changes the setting between two taps; the next tap sees the change.
    SystemSettings::shared().preferredTapAction = PencilPreferredAction::showColorPalette;
    window->sendStylusDoubleTap();
    view->setHidden(true);
    // The view is hidden now, so this tap reaches no delegate.
    window->sendStylusDoubleTap();
    EXPECT_EQ(delegate->seen,
              (std::vector<PencilPreferredAction>{PencilPreferredAction::switchEraser,
                                                  PencilPreferredAction::showColorPalette}));
    // The settings are reset so that later tests see the defaults again.
    SystemSettings::shared() = {};
    RunLoop::setMain(nullptr);
}

} // namespace
} // namespace platform
