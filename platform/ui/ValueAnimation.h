#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace platform {

// A value that changes over time on the main run loop: `step` gets the eased
// progress from 0 to 1 once a frame, ending with exactly 1, then `completion` runs.
// With a ManualClock the frames fire as a test advances time.
class ValueAnimation : public std::enable_shared_from_this<ValueAnimation> {
  public:
    static constexpr double frameInterval = 1.0 / 60;

    static std::shared_ptr<ValueAnimation> start(double duration, std::function<void(double)> step,
                                                 std::function<void()> completion = {});
    // Stops where it is; the completion does not run.
    void cancel();
    bool isRunning() const { return timer_ && timer_->isValid(); }

  private:
    void frame();

    double startTime_ = 0;
    double duration_ = 0;
    std::function<void(double)> step_;
    std::function<void()> completion_;
    TimerRef timer_;
};

} // namespace platform
