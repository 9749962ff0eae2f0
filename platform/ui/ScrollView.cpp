/*
 * Scrolls and zooms a view by moving its bounds origin and scaling one delegate-chosen subview.
 * Three recognisers live in a Gestures object, which is also their delegate: a touch-delay
 * recogniser that holds the content's touches back, a pan that drives handlePan, and a pinch that
 * drives handlePinch. They are installed only once the view is owned by a shared pointer. Pinch
 * zooms and zooms started by a caller share one start/change/finish path, and zoomDriver_ records
 * whose zoom is running so the other cannot change or end it. Animated offset and zoom changes run
 * as ValueAnimations, and each new change cancels the running one.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ValueAnimation.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Holds the content's touches back until `ScrollView::contentTouchDelay` has passed
// or the touch lifts; a scroll that begins meanwhile cancels them unseen.
class ContentTouchDelay : public GestureRecognizer {
  public:
    // It withholds the content's touchesBegan while it is possible, lets touch ends through and
    // cancels nothing itself. Its failure is what releases the touches.
    ContentTouchDelay() : GestureRecognizer(true) {
        delaysTouchesBegan = true;
        delaysTouchesEnded = false;
        cancelsTouchesInView = false;
    }

  protected:
    void touchesBegan(const TouchSet&, const Event&) override {
        // Only the first touch of a sequence starts the timer.
        if (touches().size() > 1) return;
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        // The generation number ties the timer to this touch sequence. A reset or a newer touch
        // makes earlier timers do nothing, so a stale timer cannot fail a later sequence.
        const uint64_t generation = ++generation_;
        // The timer holds only a weak pointer, so it neither keeps the recogniser alive nor acts
        // on one that has gone.
        RunLoop::main().dispatchAfter(ScrollView::contentTouchDelay, [weak, generation] {
            auto self = std::static_pointer_cast<ContentTouchDelay>(weak.lock());
            if (self && self->generation_ == generation && self->state() == State::possible)
                self->setState(State::failed);
        });
    }
    void reset() override { ++generation_; }

  private:
    uint64_t generation_ = 0;
};

} // namespace

// The scroll view's own recognisers and their delegate: they begin only when they
// can do something, and may recognise together.
class ScrollView::Gestures : public GestureRecognizerDelegate {
  public:
    std::weak_ptr<ScrollView> owner;
    std::shared_ptr<PanGestureRecognizer> pan = PanGestureRecognizer::make();
    std::shared_ptr<PinchGestureRecognizer> pinch = PinchGestureRecognizer::make();
    std::shared_ptr<ContentTouchDelay> delay = std::make_shared<ContentTouchDelay>();

    bool gestureRecognizerShouldBegin(GestureRecognizer& r) override {
        auto view = owner.lock();
        if (!view) return false;
        // Each recogniser may begin only when it has something to do. Recognisers other than these
        // three are always allowed.
        if (&r == pan.get()) return view->canScroll();
        if (&r == pinch.get()) return view->canZoom();
        if (&r == delay.get()) return view->delaysContentTouches;
        return true;
    }
    bool shouldRecognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b) override {
        auto own = [this](GestureRecognizer& r) { return &r == pan.get() || &r == pinch.get(); };
        // Only the pan and the pinch may run together. The delay recogniser and any other
        // recogniser do not run with them.
        return own(a) && own(b);
    }
    bool shouldReceiveTouch(GestureRecognizer& r, const Touch&) override {
        auto view = owner.lock();
        // The delay recogniser gets no touches once `delaysContentTouches` is off or the view is
        // gone, so the content's touches pass straight through.
        return &r != delay.get() || (view && view->delaysContentTouches);
    }
};

ScrollView::ScrollView(Rect frame) : View(frame) {
    layer()->masksToBounds = true; // content outside the visible area is not drawn
}

ScrollView::~ScrollView() {
    // The animation callbacks reach into this view, so they are stopped before it goes away.
    if (zoomAnimation_) zoomAnimation_->cancel();
    if (scrollAnimation_) scrollAnimation_->cancel();
}

void ScrollView::didMoveToSuperview() {
    installGestures();
}

void ScrollView::installGestures() {
    // Installation is idempotent.
    if (gestures_) return;
    auto self = std::static_pointer_cast<ScrollView>(weak_from_this().lock());
    // `weak_from_this` works only once a shared pointer owns the view, so installation is retried
    // on later calls: on moving to a superview, or from the recogniser accessors.
    if (!self) return; // not owned by a shared pointer yet
    gestures_ = std::make_shared<Gestures>();
    gestures_->owner = self;
    std::weak_ptr<ScrollView> weak = self;
    for (GestureRecognizerRef r : std::initializer_list<GestureRecognizerRef>{
             gestures_->delay, gestures_->pan, gestures_->pinch}) {
        r->setDelegate(gestures_);
        addGestureRecognizer(r);
    }
    // Targets capture a weak pointer because the view owns its recognisers. A strong one would
    // make a cycle.
    gestures_->pan->addTarget([weak](GestureRecognizer& r) {
        if (auto s = weak.lock()) s->handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    gestures_->pinch->addTarget([weak](GestureRecognizer& r) {
        if (auto s = weak.lock()) s->handlePinch(static_cast<PinchGestureRecognizer&>(r));
    });
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
    installGestures();
    // These return null while the view is not yet shared-owned.
    return gestures_ ? gestures_->pan : nullptr;
}

std::shared_ptr<PinchGestureRecognizer> ScrollView::pinchGestureRecognizer() {
    installGestures();
    return gestures_ ? gestures_->pinch : nullptr;
}

// --- Scrolling ---

Point ScrollView::minimumContentOffset() const {
    // Insets let the offset go negative by their amount.
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    const Point low = minimumContentOffset();
    // Example: content 1000 high in bounds 800 high with a top inset of 20 and a bottom inset of
    // 30 gives offsets from −20 to 1000 + 30 − 800 = 230. Content smaller than the view collapses
    // the range to the minimum.
    return {std::max(low.x, contentSize_.width + contentInset_.right - bounds().size.width),
            std::max(low.y, contentSize_.height + contentInset_.bottom - bounds().size.height)};
}

bool ScrollView::canScroll() const {
    const Point low = minimumContentOffset(), high = maximumContentOffset();
    // Half a point of slack keeps rounding leftovers from making the view scrollable.
    return high.x - low.x > 0.5 || high.y - low.y > 0.5;
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point low = minimumContentOffset(), high = maximumContentOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    // Any new offset, animated or not, stops a running scroll animation.
    if (scrollAnimation_) scrollAnimation_->cancel();
    auto move = [this](Point p) {
        // Moves the origin only: a scroll is not a change of size.
        Rect b = bounds();
        if (b.origin == p) return;
        b.origin = p;
        View::setBounds(b);
        // The delegate hears only about real moves. The offset is not clamped here, so callers
        // that need the limits clamp it first.
        if (auto d = delegate()) d->scrollViewDidScroll(*this);
    };
    if (!animated) {
        move(offset);
        return;
    }
    const Point from = contentOffset();
    std::weak_ptr<View> weak = weak_from_this();
    scrollAnimation_ =
        ValueAnimation::start(zoomAnimationDuration, [weak, move, from, offset](double t) {
            if (weak.lock())
                move({from.x + (offset.x - from.x) * t, from.y + (offset.y - from.y) * t});
        });
}

void ScrollView::setContentSize(Size size) {
    if (std::isfinite(size.width) && std::isfinite(size.height))
        contentSize_ = {std::max(size.width, 0.0), std::max(size.height, 0.0)};
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    // One non-finite side rejects the whole inset. Negative insets are accepted.
    if (std::isfinite(inset.top) && std::isfinite(inset.left) && std::isfinite(inset.bottom) &&
        std::isfinite(inset.right))
        contentInset_ = inset;
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    using S = GestureRecognizer::State;
    if (pan.state() == S::began) {
        if (scrollAnimation_) scrollAnimation_->cancel();
        panStartOffset_ = contentOffset();
    }
    if (pan.state() != S::began && pan.state() != S::changed) return;
    const Point t = pan.translation(this);
    // Dragging moves the content with the finger, so the offset decreases by the translation. From
    // (0, 100), a translation of (0, −40) gives (0, 140), held within the limits.
    setContentOffset(clampedOffset({panStartOffset_.x - t.x, panStartOffset_.y - t.y}));
}

// --- Zooming ---

void ScrollView::setMinimumZoomScale(double scale) {
    // The two limits are not kept in order, so later clamps use max(min, max) as the upper bound.
    // With min 2 and max 1 the only scale is 2.
    if (scale > 0 && std::isfinite(scale)) minimumZoomScale_ = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
    if (scale > 0 && std::isfinite(scale)) maximumZoomScale_ = scale;
}

std::shared_ptr<View> ScrollView::zoomedView() {
    auto d = delegate();
    return d ? d->viewForZooming(*this) : nullptr;
}

void ScrollView::applyZoom(double scale) {
    auto view = zoomedView();
    if (!view) return;
    // The new scale is recorded only when there is a view to scale. The offset is left alone, and
    // the content size becomes the scaled frame's size.
    zoomScale_ = scale;
    // Keep the zoomed view's top-left corner where it was while it grows.
    const Point topLeft = view->frame().origin;
    view->setScale(scale);
    Rect f = view->frame();
    f.origin = topLeft;
    view->setFrame(f);
    contentSize_ = f.size;
}

void ScrollView::setZoomScale(double scale, bool animated) {
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const double high = std::max(minimumZoomScale_, maximumZoomScale_);
    scale = std::clamp(scale, minimumZoomScale_, high);
    // Without a zoomed view nothing changes, not even the recorded scale.
    if (!zoomedView()) return;
    if (zoomAnimation_) zoomAnimation_->cancel();
    if (!animated) {
        const bool changed = scale != zoomScale_;
        applyZoom(scale);
        if (changed)
            if (auto d = delegate()) d->scrollViewDidZoom(*this);
        return;
    }
    const double from = zoomScale_;
    std::weak_ptr<View> weak = weak_from_this();
    zoomAnimation_ =
        ValueAnimation::start(zoomAnimationDuration, [this, weak, from, scale](double t) {
            if (!weak.lock()) return;
            const double next = from + (scale - from) * t;
            if (next == zoomScale_) return;
            applyZoom(next);
            if (auto d = delegate()) d->scrollViewDidZoom(*this);
        });
}

bool ScrollView::canZoom() {
    return maximumZoomScale_ > minimumZoomScale_ && zoomedView();
}

bool ScrollView::beginZooming(Point location) {
    return startZoom(ZoomDriver::caller, location);
}

void ScrollView::zoom(double scale, Point location) {
    changeZoom(ZoomDriver::caller, scale, location);
}

void ScrollView::endZooming() {
    finishZoom(ZoomDriver::caller);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    using S = GestureRecognizer::State;
    switch (pinch.state()) {
    case S::began:
        // A refused begin leaves no driver, so the pinch's later changes are ignored by
        // changeZoom.
        if (!startZoom(ZoomDriver::pinch, pinch.location(this))) break;
        [[fallthrough]]; // the pinch has already changed its scale when it begins
    case S::changed:
        changeZoom(ZoomDriver::pinch, pinch.scale(), pinch.location(this));
        break;
    case S::ended:
    case S::cancelled:
        finishZoom(ZoomDriver::pinch);
        break;
    default:
        break;
    }
}

bool ScrollView::startZoom(ZoomDriver driver, Point location) {
    if (!std::isfinite(location.x) || !std::isfinite(location.y)) return false;
    // A zoom held by the other driver cannot be taken over. The pinch keeps its zoom against a
    // caller, and a caller keeps its zoom against the pinch.
    if (zoomDriver_ != ZoomDriver::none && zoomDriver_ != driver) return false;
    // The same driver's unfinished zoom gets its end callback before it starts again.
    finishZoom(driver); // a begin without the previous end
    if (!canZoom()) return false;
    auto view = zoomedView();
    // A running animated zoom would fight the gesture, so it is cancelled.
    if (zoomAnimation_) zoomAnimation_->cancel();
    zoomDriver_ = driver;
    zoomStartScale_ = zoomScale_;
    // The anchor is kept in the zoomed view's own coordinates, so multiplying it by a scale gives
    // its position at that scale.
    zoomAnchor_ = convert(location, view.get());
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    return true;
}

void ScrollView::changeZoom(ZoomDriver driver, double scale, Point location) {
    if (driver == ZoomDriver::none || driver != zoomDriver_) return;
    if (!(scale > 0) || !std::isfinite(scale)) return;
    if (!std::isfinite(location.x) || !std::isfinite(location.y)) return;
    auto view = zoomedView();
    if (!view) return;
    const double high = std::max(minimumZoomScale_, maximumZoomScale_);
    // The scale is relative to the start: a start of 1.5 and a pinch of 2 give 3, clamped to the
    // maximum.
    const double next = std::clamp(zoomStartScale_ * scale, minimumZoomScale_, high);
    // Where the location is now, relative to the visible area.
    const Point onScreen{location.x - contentOffset().x, location.y - contentOffset().y};
    const bool changed = next != zoomScale_;
    applyZoom(next);
    // The content point that was under the location stays under it.
    const Rect f = view->frame();
    const Point anchor{f.origin.x + zoomAnchor_.x * next, f.origin.y + zoomAnchor_.y * next};
    // The offset moves the anchor back under the location. An anchor of (100, 50) at scale 2 with
    // the frame at the origin sits at (200, 100). A location of (150, 80) seen from offset zero
    // then gives offset (50, 20). The limits can stop this near the content's edges.
    setContentOffset(clampedOffset({anchor.x - onScreen.x, anchor.y - onScreen.y}));
    // The delegate hears of a zoom only when the scale changed. The offset can still follow a
    // moving location without a zoom callback.
    if (changed)
        if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::finishZoom(ZoomDriver driver) {
    if (driver == ZoomDriver::none || driver != zoomDriver_) return;
    // The driver is cleared before the callback, so the delegate sees `isZooming` as false and may
    // begin a new zoom.
    zoomDriver_ = ZoomDriver::none;
    // Ends even when the zoomed view is gone, so a later zoom can begin.
    auto view = zoomedView();
    if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
}

} // namespace platform
