#include "hosts/server/BufferedLog.h"

#include <ostream>

namespace dotloom {

BufferedLog::BufferedLog(std::ostream& out, std::chrono::milliseconds interval,
                         std::size_t maxBuffered)
    : out_(out), interval_(interval), maxBuffered_(maxBuffered) {
    flusher_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!ending_) {
            wake_.wait_for(lock, interval_);
            writeOut(lock);
        }
    });
}

BufferedLog::~BufferedLog() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    flusher_.join();
    flush();
}

void BufferedLog::add(std::string_view line) {
    std::unique_lock lock(mutex_);
    pending_.append(line);
    pending_ += '\n';
    if (pending_.size() >= maxBuffered_) writeOut(lock);
}

void BufferedLog::flush() {
    std::unique_lock lock(mutex_);
    writeOut(lock);
}

// Takes what is pending and writes it with the buffer unlocked, so that a slow
// stream never holds up the threads adding lines; `writing_` keeps the order.
void BufferedLog::writeOut(std::unique_lock<std::mutex>& lock) {
    if (pending_.empty()) return;
    std::string text;
    text.swap(pending_);
    std::unique_lock order(writing_);
    lock.unlock();
    out_ << text << std::flush;
    order.unlock();
    lock.lock();
}

} // namespace dotloom
