#include "hosts/server/HttpServer.h"

#include "hosts/server/HttpConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace dotloom {

namespace {

std::string describeAddress(const sockaddr* address, uint16_t& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + string.
        std::string bracketed = "[";
        bracketed += text;
        bracketed += "]";
        return bracketed;
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
    return text;
}

// A listening socket on one address; -1 with `error` set when it cannot be had.
int listenOn(const addrinfo& address, int& error) {
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, 0);
    if (fd < 0) return error = errno, -1;
    const int on = 1;
    // Lets a restarted server take its port back from connections still in TIME_WAIT.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (address.ai_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (::bind(fd, address.ai_addr, address.ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

HttpServer::HttpServer(ServerOptions options) : options_(std::move(options)) {}

HttpServer::~HttpServer() {
    stop();
    closeAllConnections();
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : wakePipe_)
        if (fd >= 0) ::close(fd);
}

std::optional<std::string> HttpServer::start() {
    files_ = StaticFiles::open(options_.root);
    if (!files_) return "cannot serve " + options_.root + ": not a folder";

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(options_.port);
    if (::getaddrinfo(options_.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return "cannot listen on " + options_.host + ": unknown host";
    int error = 0;
    for (const addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next)
        listenFd_ = listenOn(*a, error);
    ::freeaddrinfo(found);
    if (listenFd_ < 0) {
        if (error == EADDRINUSE)
            return "port " + service + " on " + options_.host + " is already in use";
        return "cannot listen on " + options_.host + ":" + service + ": " + std::strerror(error);
    }

    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    boundHost_ = describeAddress(reinterpret_cast<sockaddr*>(&bound), port_);
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) return "cannot create a pipe";
    return std::nullopt;
}

std::string HttpServer::url() const {
    return "http://" + boundHost_ + ":" + std::to_string(port_) + "/";
}

void HttpServer::run() {
    while (!stopping_) {
        pollfd entries[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0 && errno != EINTR) break;
        if (entries[1].revents) break;
        if (entries[0].revents & POLLIN) acceptOne();
    }
    closeAllConnections();
}

void HttpServer::stop() {
    stopping_ = true;
    if (wakePipe_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const auto ignored = ::write(wakePipe_[1], &byte, 1);
    }
}

void HttpServer::acceptOne() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // An answer goes out as a head and then a body. Without this the body of a small
    // file waits for the client's delayed acknowledgement of the head: some 40 ms
    // for every request on a kept connection.
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    {
        std::lock_guard lock(mutex_);
        if (connections_.size() < options_.maxConnections) {
            connections_.insert(fd);
            std::thread([this, fd] { serveConnection(fd); }).detach();
            return;
        }
    }
    // Too busy: say so without waiting for the client at all.
    static constexpr std::string_view busy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] const auto ignored = ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
    ::close(fd);
}

void HttpServer::serveConnection(int fd) {
    setNonBlocking(fd);
    HttpConnection(fd, *files_, options_).serve();
    std::lock_guard lock(mutex_);
    // Closed under the lock, so closeAllConnections never shuts down a reused number.
    connections_.erase(fd);
    ::close(fd);
    connectionsEnded_.notify_all();
}

void HttpServer::closeAllConnections() {
    std::unique_lock lock(mutex_);
    for (int fd : connections_)
        ::shutdown(fd, SHUT_RDWR);
    connectionsEnded_.wait(lock, [this] { return connections_.empty(); });
}

} // namespace dotloom
