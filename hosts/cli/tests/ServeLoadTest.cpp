// `dotloom serve` as its own process under load from another one (wrk, on the
// loopback interface): every answer a success, no socket error, the process alive
// throughout, and its memory flat over a fixed number of requests. The rate is
// printed, not asserted: it says how busy the machine is more than anything.
#include "CommandRunner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace dotloom::cli::test {
namespace {

// `dotloom serve --port 0` in a child process; the port comes from the line it
// prints. Stopped (this one process, by its id) at the end.
class ServeProcess {
  public:
    // Its log goes to a file: a pipe closed early would end it on the next line.
    ServeProcess(const std::string& root, const std::string& log,
                 const std::string& host = "127.0.0.1") {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            // The quarantine of freed memory would read as growth.
            ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
            ::execl(DOTLOOM_BINARY, DOTLOOM_BINARY, "serve", "--port", "0", "--root", root.c_str(),
                    "--host", host.c_str(), nullptr);
            ::_exit(127);
        }
        const std::regex address("http://[^ ]*:([0-9]+)/");
        for (int tries = 0; tries < 200 && port_ == 0; ++tries) {
            std::ifstream in(log);
            std::string line;
            std::getline(in, line);
            std::smatch match;
            if (std::regex_search(line, match, address))
                port_ = uint16_t(std::stoi(match[1]));
            else
                ::usleep(50000);
        }
    }
    ~ServeProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    uint16_t port() const { return port_; }
    bool alive() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // Resident memory in KiB, from the kernel's view of the process.
    long residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return -1;
    }

  private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

struct WrkResult {
    long requests = 0;
    long errors = 0; // socket errors and answers other than 2xx/3xx
    std::string rate;
    std::string output;
};

std::size_t contentLength(const std::string& response, std::size_t headEnd) {
    const auto at = response.find("Content-Length: ");
    return at < headEnd ? std::stoul(response.substr(at + 16)) : 0;
}

// wrk for `seconds` on `connections` kept connections.
WrkResult wrk(uint16_t port, const std::string& path, int seconds, int connections) {
    TemporaryFolder folder;
    const std::string command = "wrk -t2 -c" + std::to_string(connections) + " -d" +
                                std::to_string(seconds) +
                                "s --timeout 5s http://127.0.0.1:" + std::to_string(port) + path +
                                " > " + folder / "out" + " 2>&1";
    WrkResult result;
    const bool ran = std::system(command.c_str()) == 0;
    std::ifstream in(folder / "out");
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    std::smatch match;
    if (std::regex_search(result.output, match, std::regex("([0-9]+) requests in")))
        result.requests = std::stol(match[1]);
    if (std::regex_search(result.output, match, std::regex("Requests/sec: *([0-9.]+)")))
        result.rate = match[1];
    if (std::regex_search(result.output, match,
                          std::regex("Socket errors: connect ([0-9]+), read ([0-9]+), write "
                                     "([0-9]+), timeout ([0-9]+)")))
        for (int i = 1; i <= 4; ++i)
            result.errors += std::stol(match[i]);
    if (std::regex_search(result.output, match, std::regex("Non-2xx or 3xx responses: ([0-9]+)")))
        result.errors += std::stol(match[1]);
    if (!ran || result.requests == 0) result.errors += 1;
    return result;
}

// Exactly `requests` GETs of `path` on one kept connection; the number answered 200.
long keptConnectionGets(uint16_t port, const std::string& path, long requests) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    long ok = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: t\r\n\r\n";
        std::string pending;
        char buffer[65536];
        for (long i = 0; i < requests; ++i) {
            if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) <= 0) break;
            std::size_t headEnd, total = 0;
            while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos ||
                   pending.size() < (total = headEnd + 4 + contentLength(pending, headEnd))) {
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                pending.append(buffer, size_t(got));
            }
            if (total == 0 || pending.size() < total) break;
            ok += pending.compare(0, 12, "HTTP/1.1 200") == 0;
            pending.erase(0, total);
        }
    }
    ::close(fd);
    return ok;
}

bool haveWrk() {
    return std::system("command -v wrk > /dev/null 2>&1") == 0;
}

TEST(ServeLoad, HoldsALoadWithoutErrorsOrGrowth) {
    if (!haveWrk()) GTEST_SKIP() << "wrk is not installed (scripts/install-deps.sh installs it)";
    TemporaryFolder root;
    std::ofstream(root / "index.html") << std::string(2000, 'x');
    std::ofstream(root / "sticker.png") << std::string(200000, 'p');
    TemporaryFolder logs;
    ServeProcess server(root.path().string(), logs / "serve.log");
    ASSERT_NE(server.port(), 0) << "dotloom serve printed no address";

    // A warm-up round under wrk sets up the threads and buffers a load needs; its
    // rate is printed for the record.
    const WrkResult warmUp = wrk(server.port(), "/sticker.png", 2, 32);
    ASSERT_EQ(warmUp.errors, 0) << warmUp.output;
    std::cout << "wrk, 32 connections: " << warmUp.requests << " requests, " << warmUp.rate
              << " a second (under this build's sanitizers)\n";
    // Then a fixed number of requests, four connections at a time, so that the
    // memory bound does not depend on how fast this machine is today.
    constexpr long perConnection = 1000;
    const long before = server.residentKiB();
    long requests = 0;
    for (const char* path : {"/", "/sticker.png"}) {
        std::vector<std::thread> clients;
        std::atomic<long> answered = 0;
        for (int i = 0; i < 4; ++i)
            clients.emplace_back(
                [&] { answered += keptConnectionGets(server.port(), path, perConnection); });
        for (auto& client : clients)
            client.join();
        EXPECT_EQ(answered, 4 * perConnection) << path;
        requests += answered;
    }
    const long after = server.residentKiB();
    EXPECT_TRUE(server.alive());
    // Flat within a few MiB (allocator caches), after many thousands of requests.
    EXPECT_LT(after - before, 8 * 1024)
        << before << " KiB before, " << after << " KiB after " << requests << " requests";
    RecordProperty("requests", std::to_string(requests));
    RecordProperty("residentKiBBefore", std::to_string(before));
    RecordProperty("residentKiBAfter", std::to_string(after));
}

// The answer to "GET /" at one address, or "" when nothing listens there.
std::string fetchRoot(const char* address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &to.sin_addr);
    std::string response;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        const std::string request = "GET / HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) {
            char buffer[4096];
            for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                response.append(buffer, size_t(got));
        }
    }
    ::close(fd);
    return response;
}

// 127.0.0.2 is loopback too, but another address: the server answers there only.
TEST(Serve, ListensOnTheHostItIsGivenOnly) {
    TemporaryFolder root;
    std::ofstream(root / "index.html") << "hello";
    TemporaryFolder logs;
    ServeProcess server(root.path().string(), logs / "serve.log", "127.0.0.2");
    ASSERT_NE(server.port(), 0) << "dotloom serve printed no address";
    std::ifstream log(logs / "serve.log");
    std::string line;
    std::getline(log, line);
    EXPECT_NE(line.find("http://127.0.0.2:" + std::to_string(server.port()) + "/"),
              std::string::npos)
        << line;
    const std::string there = fetchRoot("127.0.0.2", server.port());
    EXPECT_EQ(there.substr(0, 12), "HTTP/1.1 200") << there;
    EXPECT_EQ(there.substr(there.size() - 5), "hello");
    EXPECT_EQ(fetchRoot("127.0.0.1", server.port()), "");
}

} // namespace
} // namespace dotloom::cli::test
