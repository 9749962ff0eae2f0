#pragma once

#include "hosts/server/HttpRequest.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dotloom {

struct ServerOptions {
    // Loopback unless the user asks for more: the files are the user's own.
    std::string host = "127.0.0.1";
    // 0 takes any free port; HttpServer::port() tells which.
    uint16_t port = 8000;
    std::string root = ".";

    // A client gets this long to send a whole request head...
    std::chrono::milliseconds headerTimeout{10'000};
    // ...may keep an idle connection open this long between requests...
    std::chrono::milliseconds idleTimeout{5'000};
    // ...and must take some of the response within this time, or it is dropped.
    std::chrono::milliseconds sendTimeout{10'000};
    // Connections beyond this many are answered 503 at once.
    std::size_t maxConnections = 64;
    HttpRequestLimits limits;

    // Receives one line per answered request; none when empty.
    std::function<void(std::string_view)> log;
};

} // namespace dotloom
