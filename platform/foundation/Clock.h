#pragma once

#include <chrono>

namespace platform {

// Where the run loop reads the time, in seconds from an arbitrary start.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// Time that moves only when a test (or the browser host) says so.
class ManualClock : public Clock {
  public:
    double now() const override { return now_; }
    void set(double seconds) { now_ = seconds; }
    void advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 0;
};

class SteadyClock : public Clock {
  public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace platform
