/*
 * Runs a browser page's view of the app on a manual clock that the page sets and a run loop driven
 * by that clock. `startClock` makes the loop the main one; `advanceClock` moves time forward and
 * fires due timers. `setScreen` bounds the page's size and pixel ratio before any framebuffer is
 * drawn. `render` draws only after `changed()` has marked the surface dirty, and then only the
 * region the damage tracker reports. The static helpers turn page pointer and gesture phases into
 * platform input values.
 */
#include "hosts/web/surface/WebSurface.h"

#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>

namespace dotloom {

namespace {

// A window side is kept within what a browser canvas takes.
constexpr double maxPointSide = 8192;

// NaN, infinities and anything below 1 become 1; larger sides are capped at 8192. For example, 1e9
// becomes 8192 and NaN becomes 1.
double side(double points) {
    if (!std::isfinite(points) || points < 1) return 1;
    return std::min(points, maxPointSide);
}

// A device pixel ratio the window can use, bounded so the framebuffer stays small
// enough to allocate.
double validRatio(double ratio, platform::Size size) {
    // A non-finite or non-positive ratio becomes 1. The ratio is then capped so the longer side
    // times the ratio stays at or under 8192. For example, 8192 × 1 at ratio 3 gives min(3, 1) =
    // 1, so the framebuffer is 8192 × 1. 390 × 300 at 2 keeps 2.
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 1;
    const double largest = std::max(size.width, size.height);
    return std::min(ratio, maxPointSide / largest);
}

// A one-to-one mapping; a value outside the enum falls through to `cancelled`.
platform::InputPhase inputPhase(WebTouchPhase phase) {
    switch (phase) {
    case WebTouchPhase::began:
        return platform::InputPhase::began;
    case WebTouchPhase::moved:
        return platform::InputPhase::moved;
    case WebTouchPhase::ended:
        return platform::InputPhase::ended;
    case WebTouchPhase::cancelled:
        return platform::InputPhase::cancelled;
    }
    return platform::InputPhase::cancelled;
}

} // namespace

// The loop shares the clock, so times set by `startClock` and `advanceClock` are the loop's `now`.
WebSurface::WebSurface()
    : clock_(std::make_shared<platform::ManualClock>()),
      loop_(std::make_shared<platform::RunLoop>(clock_)) {}

void WebSurface::startClock(double now) {
    clock_->set(now);
    platform::RunLoop::setMain(loop_);
}

void WebSurface::advanceClock(double now) {
    const double before = clock_->now();
    const double step = now - before;
    // Checked before the loop runs anything. Comparing with the later of the old and new times
    // still counts a timer due when the clock steps back.
    const bool due = loop_->nextFireDate() <= std::max(now, before);
    // Only a finite forward step moves the clock. A backward or NaN step leaves the time alone and
    // runs only timers already due, so nothing fires early.
    if (std::isfinite(step) && step > 0)
        loop_->advance(step);
    else
        loop_->runDueTimers();
    // A timer that fired may have changed the picture, so the next render looks again.
    if (due) changed();
}

void WebSurface::setScreen(platform::Size size, double devicePixelRatio) {
    size_ = {side(size.width), side(size.height)};
    // The ratio is bounded against the already-clamped size, not the page's raw one.
    devicePixelRatio_ = validRatio(devicePixelRatio, size_);
}

bool WebSurface::render(platform::Window& window) {
    // The dirty flag is cleared before drawing. A changed state whose pixels match the last frame
    // gives an empty region and returns false without touching `damage_`.
    if (!dirty_) return false;
    dirty_ = false;
    const double scale = devicePixelRatio_;
    const platform::PixelBox region = damageTracker_.update(window, scale);
    if (region.isEmpty()) return false;
    platform::Renderer::render(window, scale, framebuffer_, region);
    damage_ = region;
    return true;
}

platform::PointerInput WebSurface::touchInput(int64_t pointerId, platform::TouchKind kind,
                                              WebTouchPhase phase,
                                              std::span<const WebTouchSample> samples) {
    // Needs at least one sample. The last one gives the position, time and force, and the earlier
    // ones become the coalesced samples, in order.
    const WebTouchSample& last = samples.back();
    platform::PointerInput input{pointerId,  kind, inputPhase(phase), last.location, last.timestamp,
                                 last.force, {}};
    for (const auto& sample : samples.first(samples.size() - 1))
        input.coalesced.push_back({sample.location, sample.timestamp, sample.force});
    return input;
}

platform::PointerInput WebSurface::hoverInput(int64_t pointerId, platform::TouchKind kind,
                                              WebGesturePhase phase, platform::Point location,
                                              double time) {
    // Only `ended` ends the hover; `began` and `changed` both report a hover, with force 0 and no
    // coalesced samples.
    const auto inputPhase = phase == WebGesturePhase::ended ? platform::InputPhase::hoverEnded
                                                            : platform::InputPhase::hovered;
    return {pointerId, kind, inputPhase, location, time, 0, {}};
}

// A one-to-one mapping; a value outside the enum falls through to `ended`.
platform::ZoomPhase WebSurface::zoomPhase(WebGesturePhase phase) {
    switch (phase) {
    case WebGesturePhase::began:
        return platform::ZoomPhase::began;
    case WebGesturePhase::changed:
        return platform::ZoomPhase::changed;
    case WebGesturePhase::ended:
        return platform::ZoomPhase::ended;
    }
    return platform::ZoomPhase::ended;
}

} // namespace dotloom
