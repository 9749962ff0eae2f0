#pragma once

#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class RunLoop;

// A scheduled call on a run loop; repeats until invalidated when `repeats` is set.
class Timer {
  public:
    void invalidate() { valid_ = false; }
    bool isValid() const { return valid_; }
    double fireDate() const { return fireDate_; }

  private:
    friend class RunLoop;
    double fireDate_ = 0;
    double interval_ = 0;
    bool repeats_ = false;
    bool valid_ = true;
    uint64_t order_ = 0;
    std::function<void(Timer&)> action_;
};

using TimerRef = std::shared_ptr<Timer>;

// The one-thread event loop. A host hands it input events with `perform`; every
// event and every timer runs as its own pass, and the end of each pass runs the
// end-of-pass callbacks (the undo manager closes its automatic group there).
// Time comes from the injected clock; with a ManualClock, `advance` steps time and
// fires what falls due, in order, without sleeping.
class RunLoop {
  public:
    explicit RunLoop(std::shared_ptr<Clock> clock);

    // The loop that the application's code schedules on. Hosts and tests install
    // theirs; until then a loop on a steady clock is made on first use.
    static RunLoop& main();
    static void setMain(std::shared_ptr<RunLoop> loop);

    double now() const { return clock_->now(); }
    Clock& clock() { return *clock_; }

    // Runs `event` now as one pass.
    void perform(const std::function<void()>& event);

    // Runs `work` once, `delay` seconds from now, as its own pass.
    void dispatchAfter(double delay, std::function<void()> work);
    // Schedules a timer; a repeating timer fires every `interval` seconds.
    TimerRef scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> action);

    // Fires every timer that is due now, each in its own pass; returns how many fired.
    int runDueTimers();
    // Advances a ManualClock by `seconds`, firing timers at their due times on the way.
    void advance(double seconds);
    // The earliest due time of a valid timer, or infinity when none is waiting.
    double nextFireDate() const;
    bool hasPendingTimers() const;

    // One-shot callback for the end of the current pass (or of the next one when
    // no pass is running).
    void atEndOfPass(std::function<void()> callback);
    bool isInPass() const { return passDepth_ > 0; }

  private:
    void beginPass() { ++passDepth_; }
    void endPass();
    TimerRef nextDueTimer(double time);

    std::shared_ptr<Clock> clock_;
    std::vector<TimerRef> timers_;
    std::vector<std::function<void()>> endOfPass_;
    int passDepth_ = 0;
    uint64_t nextOrder_ = 0;
};

} // namespace platform
