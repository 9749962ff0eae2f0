#include "hosts/cli/ProgressLine.h"

#include "platform/foundation/TerminalText.h"

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace dotloom::cli {

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(100);
constexpr size_t barWidth = 24;
// Carriage return, then erase to the end of the line.
const char* const eraseLine = "\r\x1b[K";

void writeAll(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t put = ::write(fd, text.data() + at, text.size() - at);
        if (put <= 0) return; // a progress line is not worth failing a batch over
        at += size_t(put);
    }
}

std::string clock(double seconds) {
    const long total = long(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

} // namespace

ProgressLine::ProgressLine(int fd, size_t total) : fd_(fd), total_(total) {}

std::string ProgressLine::format(size_t done, size_t total, const std::string& name,
                                 double secondsLeft, size_t columns) {
    const size_t filled = total ? barWidth * done / total : barWidth;
    std::string line = "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "] ";
    line += std::to_string(done) + "/" + std::to_string(total);
    const std::string left = done ? "  " + clock(secondsLeft) + " left" : "";
    // The file name gives way first when the terminal is narrow: the line must
    // never wrap, or each redraw would start a new line.
    const size_t used = line.size() + left.size() + 1;
    const size_t room = columns > used + 2 ? columns - used - 2 : 0;
    if (room >= 4 && !name.empty())
        line += "  " + (name.size() <= room ? name : "..." + name.substr(name.size() - room + 3));
    line += left;
    if (columns > 0 && line.size() >= columns) line.resize(columns - 1);
    return line;
}

void ProgressLine::finished(const std::string& rawName) {
    // A file may be named anything; the line shows its name escaped.
    const std::string name = platform::escapeControlCharacters(rawName);
    std::lock_guard lock(mutex_);
    ++done_;
    const auto now = Clock::now();
    if (done_ < total_ && now - lastDraw_ < redrawInterval) return;
    lastDraw_ = now;
    draw(name);
}

void ProgressLine::draw(const std::string& name) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    const double left = done_ ? elapsed / double(done_) * double(total_ - done_) : 0;
    writeAll(fd_, eraseLine + format(done_, total_, name, left, columns()));
    shown_ = true;
}

void ProgressLine::clear() {
    std::lock_guard lock(mutex_);
    if (shown_) writeAll(fd_, eraseLine);
    shown_ = false;
}

size_t ProgressLine::columns() const {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

} // namespace dotloom::cli
