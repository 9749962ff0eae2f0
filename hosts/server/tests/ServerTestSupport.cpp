/*
 * Gives each test a throwaway site folder, an HttpServer running on a background thread bound to
 * loopback, and a raw-socket client with small parsers for the status, a header and the body of a
 * response. Client keeps bytes read beyond one response in pending_. readResponse splits pipelined
 * answers out of it, while readToEnd and closedWithin start from or add to it, so nothing read is
 * lost between calls. A RunningServer's thread begins only after start() succeeds, and its
 * destructor stops the server before joining.
 */
#include "ServerTestSupport.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace dotloom::testing {

namespace fs = std::filesystem;

// The folder name carries the process id and test name, so parallel processes and successive tests
// never share a tree. remove_all clears anything left by an earlier crashed run. secret.txt lies
// outside the root; out-link, out-dir and root-link all lead outside site, while in-link resolves
// inside it.
SiteFixture::SiteFixture()
    : outside(fs::temp_directory_path() /
              ("dotloom-server-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
      site(outside / "site") {
    fs::remove_all(outside);
    fs::create_directories(site / "sub");
    fs::create_directories(site / "empty");
    std::ofstream(outside / "secret.txt") << "SECRET";
    for (const char* name : {"index.html", "app.js", "dotloom.wasm", "style.css", "sticker.png",
                             "data.json", "icon.svg", "manifest.webmanifest", "notes.unknownext"})
        std::ofstream(site / name) << "content of " << name;
    std::ofstream(site / "sub" / "index.html") << "sub index";
    fs::create_symlink("index.html", site / "in-link");
    fs::create_symlink("../secret.txt", site / "out-link");
    fs::create_symlink("..", site / "out-dir");
    fs::create_symlink("/", site / "root-link");
}

SiteFixture::~SiteFixture() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(outside, ignored);
}

ServerOptions SiteFixture::options() const {
    ServerOptions o;
    o.root = site.string();
    // Port 0 lets the system pick a free port, read back later through RunningServer::port().
    o.port = 0;
    return o;
}

// The condition is tested before the deadline, so it runs at least once, even with a zero limit.
// The time the condition itself takes counts against the limit, on top of the 20 ms sleeps.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

RunningServer::RunningServer(ServerOptions options) {
    // Host and port are overridden whatever the caller set, so every test server listens only on
    // loopback at an ephemeral port.
    options.host = "127.0.0.1";
    options.port = 0;
    server_ = std::make_unique<HttpServer>(std::move(options));
    // The error text from start() becomes an exception, failing the test at construction, and the
    // thread is never started on a server that did not start.
    if (auto error = server_->start()) throw std::runtime_error(*error);
    thread_ = std::thread([this] { server_->run(); });
}

// join blocks until run() returns, so stop() has to come first.
RunningServer::~RunningServer() {
    server_->stop();
    thread_.join();
}

// When from is given, the socket is bound to that source address before connecting. A failed
// connect leaves fd_ at -1, which connected() reports.
Client::Client(uint16_t port, const char* from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Client::~Client() {
    if (fd_ >= 0) ::close(fd_);
}

// send may write only part of the buffer, hence the loop. MSG_NOSIGNAL turns writing to a
// connection the server already closed into an error return instead of SIGPIPE. On any error the
// rest is dropped silently, and the reads that follow show the outcome.
void Client::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Each poll waits only for the time left, so the whole call is bounded by timeout. It returns
// whatever arrived by a close, an error or the deadline.
std::string Client::readToEnd(std::chrono::milliseconds timeout) {
    std::string all = std::move(pending_);
    pending_.clear();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
}

// Once pending_ holds a complete head, total is the head's length plus Content-Length, unless
// headOnly is set or the header is absent. A 100-byte head with Content-Length 17 gives total 117.
// Bytes past total stay in pending_ for the next call. A 5-second silence or a close returns "".
std::string Client::readResponse(bool headOnly) {
    char buffer[4096];
    for (;;) {
        const auto headEnd = pending_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const std::string length = headerOf(pending_.substr(0, headEnd + 4), "Content-Length");
            const std::size_t total =
                headEnd + 4 + (headOnly || length.empty() ? 0 : std::stoul(length));
            if (pending_.size() >= total) {
                std::string response = pending_.substr(0, total);
                pending_.erase(0, total);
                return response;
            }
        }
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, 5000) <= 0) return {};
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

// Only a recv of 0 (an orderly close) or a recv error counts as closed. Data that arrives
// meanwhile is kept in pending_, and the wait continues until the deadline.
bool Client::closedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            return false;
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

void Client::shutdownSending() {
    ::shutdown(fd_, SHUT_WR);
}

void Client::reset() {
    // SO_LINGER on with a zero timeout makes close() send a reset instead of an orderly end,
    // discarding unsent data.
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
}

std::string request(uint16_t port, const std::string& method, const std::string& target) {
    Client client(port);
    client.send(method + " " + target + " HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n");
    return client.readToEnd();
}

// In "HTTP/1.1 200 OK" the code occupies offsets 9 to 11, hence the 12-character minimum. An empty
// or non-HTTP reply gives 0.
int statusOf(const std::string& response) {
    if (response.size() < 12 || response.compare(0, 5, "HTTP/") != 0) return 0;
    return std::stoi(response.substr(9, 3));
}

std::string headerOf(const std::string& response, const std::string& name) {
    // The leading "\r\n" anchors the match to the start of a header line. The status line never
    // matches, and "Content-Type" does not match inside "X-Content-Type-Options". The first
    // occurrence wins, and the match is case-sensitive. A missing header gives "". A value on the
    // last line, with no "\r\n" after it, runs to the end of the text.
    const std::string key = "\r\n" + name + ": ";
    const auto at = response.find(key);
    if (at == std::string::npos) return {};
    const auto start = at + key.size();
    return response.substr(start, response.find("\r\n", start) - start);
}

std::string bodyOf(const std::string& response) {
    // The body is everything after the first blank line; a response whose head never completed
    // gives "".
    const auto at = response.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : response.substr(at + 4);
}

} // namespace dotloom::testing
