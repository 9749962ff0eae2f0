/*
 * Runs timers and end-of-pass callbacks for one thread on an injected clock. perform and each
 * fired timer are passes bracketed by beginPass and endPass, and a depth counter holds end-of-pass
 * callbacks until the outermost pass ends. Invalidated timers are erased when the next due one is
 * sought, and equal fire dates fall to an order stamp, so the earlier-scheduled timer fires first.
 * With a ManualClock, advance steps the clock from one due time to the next.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Sums of decimal steps (0.09 + 0.01) land a hair short of a due time; a timer
// this close counts as due.
constexpr double timeTolerance = 1e-9;

std::shared_ptr<RunLoop>& mainLoopSlot() {
    static std::shared_ptr<RunLoop> loop;
    return loop;
}
} // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

RunLoop& RunLoop::main() {
    auto& slot = mainLoopSlot();
    if (!slot) slot = std::make_shared<RunLoop>(std::make_shared<SteadyClock>());
    return *slot;
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
    mainLoopSlot() = std::move(loop);
}

void RunLoop::perform(const std::function<void()>& event) {
    beginPass();
    event();
    endPass();
}

void RunLoop::endPass() {
    // Only the outermost pass runs the callbacks; a nested pass only lowers the depth.
    if (--passDepth_ > 0) return;
    // Callbacks may schedule more end-of-pass work; run until quiet.
    while (!endOfPass_.empty()) {
        // Moved out first, so a callback that calls atEndOfPass adds to a fresh list, not to the
        // one being iterated.
        auto callbacks = std::move(endOfPass_);
        endOfPass_.clear();
        for (auto& callback : callbacks)
            callback();
    }
}

void RunLoop::atEndOfPass(std::function<void()> callback) {
    endOfPass_.push_back(std::move(callback));
}

void RunLoop::dispatchAfter(double delay, std::function<void()> work) {
    scheduleTimer(delay, false, [work = std::move(work)](Timer&) { work(); });
}

TimerRef RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> action) {
    auto timer = std::make_shared<Timer>();
    // A negative, NaN or infinite delay becomes zero, so the timer is due at once.
    if (!std::isfinite(interval) || interval < 0) interval = 0;
    timer->fireDate_ = now() + interval;
    timer->interval_ = interval;
    // A repeating timer with no interval would fire forever in one advance.
    timer->repeats_ = repeats && interval > 0;
    timer->order_ = nextOrder_++;
    timer->action_ = std::move(action);
    timers_.push_back(timer);
    return timer;
}

TimerRef RunLoop::nextDueTimer(double time) {
    std::erase_if(timers_, [](const TimerRef& t) { return !t->valid_; });
    TimerRef best;
    for (const auto& t : timers_) {
        if (t->fireDate_ > time + timeTolerance) continue;
        if (!best || t->fireDate_ < best->fireDate_ ||
            (t->fireDate_ == best->fireDate_ && t->order_ < best->order_))
            best = t;
    }
    return best;
}

int RunLoop::runDueTimers() {
    int fired = 0;
    const double time = now();
    // The time is read once, so a repeating timer fires once for each interval already passed:
    // with interval 0.1 and the clock 0.35 past its fire date, it fires four times in one call.
    while (TimerRef timer = nextDueTimer(time)) {
        if (timer->repeats_) {
            timer->fireDate_ += timer->interval_;
            // A fresh stamp puts a rescheduled timer behind others due at the same instant.
            timer->order_ = nextOrder_++;
        } else {
            // Invalidated before its action runs, so nextDueTimer erases it and it never fires
            // twice.
            timer->valid_ = false;
        }
        beginPass();
        timer->action_(*timer);
        endPass();
        ++fired;
    }
    return fired;
}

double RunLoop::nextFireDate() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : timers_)
        if (t->valid_) next = std::min(next, t->fireDate_);
    return next;
}

bool RunLoop::hasPendingTimers() const {
    return std::any_of(timers_.begin(), timers_.end(), [](const TimerRef& t) { return t->valid_; });
}

void RunLoop::advance(double seconds) {
    auto* manual = dynamic_cast<ManualClock*>(clock_.get());
    // With any other clock, or a step that is negative or not finite, only what is already due
    // fires.
    if (!manual || !std::isfinite(seconds) || seconds < 0) {
        runDueTimers();
        return;
    }
    const double target = manual->now() + seconds;
    for (;;) {
        const double next = nextFireDate();
        if (next > target + timeTolerance) break;
        // Each action sees the time it was due; the clock never moves back for a timer already
        // overdue.
        if (next > manual->now()) manual->set(next);
        runDueTimers();
    }
    manual->set(target);
}

} // namespace platform
