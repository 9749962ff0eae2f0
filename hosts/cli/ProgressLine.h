#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace dotloom::cli {

// One line on a terminal that a batch redraws in place: a bar, the count, the
// file just finished and the time left, e.g.
//   [#########.................]  12/40  walk-3.png  0:07 left
// Safe to call from several threads. Redraws at most a few times a second, so a
// fast batch spends its time on the files, not on the terminal.
class ProgressLine {
  public:
    ProgressLine(int fd, size_t total);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void finished(const std::string& name);
    // Removes the line, leaving the cursor where the line began.
    void clear();

    // The text of the line for `done` of `total`, fitted to `columns`.
    static std::string format(size_t done, size_t total, const std::string& name,
                              double secondsLeft, size_t columns);

  private:
    using Clock = std::chrono::steady_clock;
    void draw(const std::string& name);
    size_t columns() const;

    int fd_;
    size_t total_;
    size_t done_ = 0;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
    std::mutex mutex_;
};

} // namespace dotloom::cli
