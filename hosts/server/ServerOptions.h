#pragma once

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

    // A request head must arrive in full this long after the connection began to
    // wait for it, however slowly its bytes trickle in...
    std::chrono::milliseconds headerTimeout{10'000};
    // ...and a connection on which nothing moves for this long (idle between
    // requests, or a client that has stopped reading its answer) is closed. Whole
    // seconds: the HTTP library counts in seconds.
    std::chrono::seconds idleTimeout{5};
    // Connections beyond this many are answered 503 and closed...
    std::size_t maxConnections = 64;
    // ...and one client address holds at most this many; more are closed at once,
    // so that one process cannot take every slot.
    std::size_t maxConnectionsPerClient = 48;
    // A longer path is answered 414; a longer request head 431.
    std::size_t maxTargetBytes = 4096;
    std::size_t maxHeadBytes = 16384;

    // Receives one line per answered request; none when empty.
    std::function<void(std::string_view)> log;
};

} // namespace dotloom
