// Where the server's limits lie and what a client meets there: the size of a
// request head, connections from one address, readers slower than the network,
// and a log that shows the client's bytes escaped.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

using namespace dotloom;
using namespace dotloom::testing;
using namespace std::chrono_literals;

namespace {

using Limits = SiteFixture;

std::string headOfSize(std::size_t bytes) {
    const std::string start = "GET /index.html HTTP/1.1\r\nHost: t\r\nConnection: close\r\nX: ";
    return start + std::string(bytes - start.size() - 4, 'a') + "\r\n\r\n";
}

// Every head size gets an answer: the whole head within the limit, 431 past it,
// and nothing in between closed unanswered (the library's buffer once left no
// room for the answer of heads just under its size).
TEST_F(Limits, EveryHeadSizeIsAnsweredAndTheLimitIsWhereItIsSaid) {
    ServerOptions o = options();
    RunningServer running(o);
    // Up past where the library's own memory for a connection ends, too.
    for (std::size_t size = o.maxHeadBytes - 512; size <= o.maxHeadBytes + 18 * 1024; size += 61) {
        SCOPED_TRACE(size);
        Client client(running.port());
        client.send(headOfSize(size));
        const int status = statusOf(client.readToEnd());
        EXPECT_EQ(status, size <= o.maxHeadBytes ? 200 : 431);
    }
    for (const std::size_t size : {o.maxHeadBytes, o.maxHeadBytes + 1, std::size_t(15969),
                                   std::size_t(16192), std::size_t(40000)}) {
        SCOPED_TRACE(size);
        Client client(running.port());
        client.send(headOfSize(size));
        EXPECT_EQ(statusOf(client.readToEnd()), size <= o.maxHeadBytes ? 200 : 431);
    }
}

// Idle connections from one address that reconnect as soon as they are closed
// take that address's share only; another client is still served.
TEST_F(Limits, OneAddressCannotTakeEverySlot) {
    ServerOptions o = options();
    RunningServer running(o);
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 100; ++i)
        idle.push_back(std::make_unique<Client>(running.port()));
    // Those over the address's share are closed at once; reconnecting changes nothing.
    int refused = 0;
    for (auto& client : idle)
        if (client->closedWithin(500ms)) {
            ++refused;
            client = std::make_unique<Client>(running.port());
        }
    EXPECT_GE(refused, 100 - int(o.maxConnectionsPerClient));
    Client other(running.port(), "127.0.0.2");
    ASSERT_TRUE(other.connected());
    other.send("GET /app.js HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    const std::string response = other.readToEnd();
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_EQ(bodyOf(response), "content of app.js");
}

// A client reading 64 KiB every `pause`, as a slow network would carry a file:
// what it got, head included.
// `receiveBuffer` 0 leaves the client's buffer to the kernel's tuning.
std::string readSteadily(uint16_t port, const std::string& target, std::chrono::milliseconds pause,
                         int receiveBuffer) {
    Client reader(port);
    if (receiveBuffer)
        ::setsockopt(reader.fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    reader.send("GET " + target + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    std::string received;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        pollfd entry{reader.fd(), POLLIN, 0};
        if (::poll(&entry, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(reader.fd(), chunk.data(), chunk.size(), 0);
        if (n <= 0) break;
        received.append(chunk.data(), std::size_t(n));
        std::this_thread::sleep_for(pause);
    }
    return received;
}

// Files go out from the kernel (sendfile), and the library's idle timeout sees
// only what the server itself moves, which was feared to cut a client that reads
// slowly while megabytes wait in the socket. It does not: the library tops the
// socket up a chunk at a time whenever it has room, so each read by the client
// lets the server write and counts as activity. A reader far slower than the link,
// for several idle timeouts, gets the whole file; one that stops reading is cut.
TEST_F(Limits, ASteadySlowReaderGetsTheWholeFileAndAStoppedOneIsCut) {
    constexpr std::size_t size = 6 << 20;
    {
        std::ofstream big(site / "big.bin", std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
            big.put(char(i * 7 % 251));
    }
    ServerOptions o = options();
    o.idleTimeout = 1s;
    RunningServer running(o);
    // About 2 MB/s, through a small receive buffer and through a self-tuned one.
    for (const int receiveBuffer : {64 * 1024, 0}) {
        SCOPED_TRACE(receiveBuffer);
        const auto start = std::chrono::steady_clock::now();
        const std::string received = readSteadily(running.port(), "/big.bin", 30ms, receiveBuffer);
        EXPECT_EQ(statusOf(received), 200);
        EXPECT_EQ(bodyOf(received).size(), size);
        EXPECT_GT(std::chrono::steady_clock::now() - start, 2 * o.idleTimeout);
    }

    Client stopped(running.port());
    const int receiveBuffer = 64 * 1024;
    ::setsockopt(stopped.fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    stopped.send("GET /big.bin HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_TRUE(eventually([&] { return running.server().openConnections() == 0; }));
}

// The log line holds the method and target as sent, control bytes spelled out.
TEST_F(Limits, TheLogShowsWhatAClientSentEscaped) {
    ServerOptions o = options();
    std::mutex mutex;
    std::vector<std::string> lines;
    o.log = [&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    };
    RunningServer running(o);
    EXPECT_EQ(statusOf(request(running.port(), "GET", "/\x1b[2J\x1b]0;PWN\a")), 404);
    EXPECT_EQ(statusOf(request(running.port(), "\x1b[31mGET", "/")), 405);
    std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GET /\\x1b[2J\\x1b]0;PWN\\x07 404");
    EXPECT_EQ(lines[1], "\\x1b[31mGET / 405");
}

} // namespace
