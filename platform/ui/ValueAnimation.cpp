/*
 * Runs ValueAnimation frames on the main run loop. `start` either runs one frame at once or
 * schedules a repeating timer that calls `frame`. Each frame eases the elapsed progress and
 * reports it; on reaching 1 it stops the timer and runs the completion once.
 */
#include "platform/ui/ValueAnimation.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<ValueAnimation> ValueAnimation::start(double duration,
                                                      std::function<void(double)> step,
                                                      std::function<void()> completion) {
    auto a = std::make_shared<ValueAnimation>();
    a->startTime_ = RunLoop::main().now();
    // A negative duration becomes 0, and so does a NaN or infinite one, so such an animation
    // finishes inside the single frame that `start` runs.
    a->duration_ = std::isfinite(duration) ? std::max(duration, 0.0) : 0;
    a->step_ = std::move(step);
    a->completion_ = std::move(completion);
    if (a->duration_ == 0) {
        a->frame();
        return a;
    }
    // The timer holds the animation until it finishes or is cancelled.
    a->timer_ = RunLoop::main().scheduleTimer(frameInterval, true, [a](Timer&) { a->frame(); });
    return a;
}

void ValueAnimation::frame() {
    auto keep = shared_from_this();
    const double elapsed = RunLoop::main().now() - startTime_;
    const double t = duration_ > 0 ? std::clamp(elapsed / duration_, 0.0, 1.0) : 1;
    // Smoothstep: t 0.25 gives 0.0625 × 2.5 = 0.15625, and t 0.5 gives 0.5.
    const double eased = t * t * (3 - 2 * t); // ease in and out
    if (step_) step_(t >= 1 ? 1 : eased);
    if (t < 1) return;
    if (timer_) timer_->invalidate();
    timer_.reset();
    // Moving the completion out clears the member before it runs, so a later frame or `cancel`
    // cannot run it again.
    if (auto done = std::move(completion_)) done();
}

void ValueAnimation::cancel() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    completion_ = nullptr;
}

} // namespace platform
