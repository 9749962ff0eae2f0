#pragma once

#include "hosts/server/ServerOptions.h"
#include "hosts/server/StaticFiles.h"

#include <chrono>
#include <string>
#include <string_view>

namespace dotloom {

// One client connection on a non-blocking socket: reads request heads, answers
// them from the static files, and keeps the connection while the client wants it
// and keeps to the time limits.
class HttpConnection {
  public:
    HttpConnection(int fd, const StaticFiles& files, const ServerOptions& options)
        : fd_(fd), files_(files), options_(options) {}

    // Serves requests until the client leaves, asks to close, or times out.
    void serve();

  private:
    using Clock = std::chrono::steady_clock;

    enum class Read { head, closed, timedOut };
    Read readHead();
    // Answers the head at the front of the buffer; false when the connection ends.
    bool answer();
    bool sendFile(const std::string& path, const HttpRequest& request, bool keepAlive);
    bool sendStatus(int status, bool keepAlive, std::string_view extraHeaders = {});
    bool sendAll(std::string_view bytes);
    void closeGracefully();
    void log(std::string_view method, std::string_view target, int status) const;

    int fd_;
    const StaticFiles& files_;
    const ServerOptions& options_;
    std::string received_;
    // The current request is a HEAD: answers carry no body.
    bool headOnly_ = false;
};

} // namespace dotloom
