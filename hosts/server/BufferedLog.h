#pragma once

#include <chrono>
#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace dotloom {

// Log lines gathered in memory and written to a stream by time, not one write and
// flush per line: under load a line per request would cost a system call each.
// Lines reach the stream within `interval`, at once past `maxBuffered` bytes, and
// all of them when the log is flushed or ends.
class BufferedLog {
  public:
    explicit BufferedLog(std::ostream& out,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(200),
                         std::size_t maxBuffered = 64 * 1024);
    ~BufferedLog();
    BufferedLog(const BufferedLog&) = delete;
    BufferedLog& operator=(const BufferedLog&) = delete;

    // Safe from any thread; `line` gets its line break here.
    void add(std::string_view line);
    void flush();

  private:
    void writeOut(std::unique_lock<std::mutex>& lock);

    std::ostream& out_;
    const std::chrono::milliseconds interval_;
    const std::size_t maxBuffered_;
    std::mutex mutex_;
    std::mutex writing_;
    std::condition_variable wake_;
    std::string pending_;
    bool ending_ = false;
    std::thread flusher_;
};

} // namespace dotloom
