#include "hosts/server/HttpServer.h"

#include "hosts/server/RequestAnswer.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
// Made here rather than by the library so that a port in use is told apart.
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

// Hands the library the path exactly as sent: StaticFiles decodes it once, itself.
size_t keepEscapes(void*, MHD_Connection*, char* text) {
    return std::strlen(text);
}

bool announcesBody(MHD_Connection* connection) {
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                       MHD_HTTP_HEADER_TRANSFER_ENCODING) ||
           (length && std::strcmp(length, "0") != 0);
}

} // namespace

struct HttpServerCallbacks {
    // Called once the head is in, then for each piece of a body, then once more
    // with none. A request without a body is answered on that last call, which
    // keeps the connection; one with a body at once, on the first, and the library
    // then reads nothing more from that connection, the body included.
    static MHD_Result request(void* self, MHD_Connection* connection, const char* url,
                              const char* method, const char* version, const char*,
                              size_t* uploadSize, void** requestState) {
        auto& server = *static_cast<HttpServer*>(self);
        static char headSeen, answered;
        if (*requestState == &answered) {
            *uploadSize = 0;
            return MHD_YES;
        }
        HttpServer::Connection* state = server.connectionOf(connection);
        if (!*requestState) {
            *requestState = &headSeen;
            if (state) {
                std::lock_guard lock(server.mutex_);
                state->awaitingHead = false;
            }
            if (!announcesBody(connection)) return MHD_YES;
        }
        *requestState = &answered;
        *uploadSize = 0;
        int status;
        if (state && state->overLimit)
            status = answerStatusAndClose(connection, 503);
        else if (state &&
                 headBytes(connection, method, version, *state) > server.options_.maxHeadBytes)
            return refuseLargeHead(*state);
        else if (hasRawNul(state, version))
            status = answerStatusAndClose(connection, 400);
        else
            status = answerRequest(connection, method, url, *server.files_, server.options_);
        return status ? MHD_YES : MHD_NO;
    }

    // Called with the request target before the library splits or decodes it;
    // only the separator before the HTTP version is a NUL by then. The library
    // passes C strings on, so a raw NUL in the target would silently cut it short
    // ("/\0/../x" read as "/"): where the text ends is kept, to compare with where
    // the version begins.
    static void* targetSeen(void* self, const char* target, MHD_Connection* connection) {
        auto& server = *static_cast<HttpServer*>(self);
        if (HttpServer::Connection* state = server.connectionOf(connection)) {
            state->targetBytes = std::strlen(target);
            state->targetEnd = target + state->targetBytes;
        }
        return nullptr;
    }

    // The request head's size as sent, from its parts: the request line, each
    // header line and the blank line.
    static std::size_t headBytes(MHD_Connection* connection, const char* method,
                                 const char* version, const HttpServer::Connection& state) {
        std::size_t bytes =
            std::strlen(method) + 1 + state.targetBytes + 1 + std::strlen(version) + 2 + 2;
        MHD_get_connection_values(
            connection, MHD_HEADER_KIND,
            [](void* sum, MHD_ValueKind, const char* key, const char* value) {
                *static_cast<std::size_t*>(sum) +=
                    std::strlen(key) + 2 + (value ? std::strlen(value) : 0) + 2;
                return MHD_YES;
            },
            &bytes);
        return bytes;
    }

    // A head past the limit is refused with 431 written on the socket itself: the
    // library keeps the head in its per-connection memory, and one that nearly
    // fills it leaves no room to build an answer (the library would close the
    // connection unanswered). The memory is sized with room to spare for every
    // head within the limit.
    static MHD_Result refuseLargeHead(const HttpServer::Connection& state) {
        static constexpr char answer[] =
            "HTTP/1.1 431 Request Header Fields Too Large\r\n"
            "Connection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "Content-Length: 36\r\n\r\n431 Request Header Fields Too Large\n";
        ::send(state.fd, answer, sizeof answer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        return MHD_NO;
    }

    static bool hasRawNul(const HttpServer::Connection* state, const char* version) {
        return state && state->targetEnd && version && *version && state->targetEnd + 1 != version;
    }

    static void connection(void* self, MHD_Connection* connection, void** socketState,
                           MHD_ConnectionNotificationCode event) {
        auto& server = *static_cast<HttpServer*>(self);
        std::lock_guard lock(server.mutex_);
        if (event == MHD_CONNECTION_NOTIFY_STARTED) {
            auto state = std::make_unique<HttpServer::Connection>();
            state->fd =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
            state->overLimit = server.connections_.size() >= server.options_.maxConnections;
            state->since = std::chrono::steady_clock::now();
            *socketState = state.get();
            server.connections_.emplace(state.get(), std::move(state));
        } else {
            server.connections_.erase(static_cast<HttpServer::Connection*>(*socketState));
            *socketState = nullptr;
        }
    }

    // The answer went out: a kept connection now waits for its next head.
    static void completed(void* self, MHD_Connection* connection, void**,
                          MHD_RequestTerminationCode) {
        auto& server = *static_cast<HttpServer*>(self);
        HttpServer::Connection* state = server.connectionOf(connection);
        if (!state) return;
        std::lock_guard lock(server.mutex_);
        state->awaitingHead = true;
        state->since = std::chrono::steady_clock::now();
    }
};

HttpServer::HttpServer(ServerOptions options) : options_(std::move(options)) {}

HttpServer::~HttpServer() {
    stop();
    shutDown();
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
    int error = 0, listenFd = -1;
    for (const addrinfo* a = found; a && listenFd < 0; a = a->ai_next)
        listenFd = listenOn(*a, error);
    ::freeaddrinfo(found);
    if (listenFd < 0) {
        if (error == EADDRINUSE)
            return "port " + service + " on " + options_.host + " is already in use";
        return "cannot listen on " + options_.host + ":" + service + ": " + std::strerror(error);
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
    boundHost_ = describeAddress(reinterpret_cast<sockaddr*>(&bound), port_);

    const auto idleSeconds = static_cast<unsigned>(std::max<long>(1, options_.idleTimeout.count()));
    // Room beyond the limit to tell the excess connections that the server is busy.
    const auto acceptLimit = static_cast<unsigned>(options_.maxConnections * 2 + 2);
    // Room for the largest head allowed plus its answer; a larger head is refused
    // (refuseLargeHead) or, past this, by the library itself.
    const std::size_t memoryLimit = options_.maxHeadBytes + 16 * 1024;
    // poll, not epoll: in epoll mode this library version times out connections that
    // are still sending.
    daemon_ = MHD_start_daemon(
        MHD_USE_POLL_INTERNAL_THREAD | (bound.ss_family == AF_INET6 ? MHD_USE_IPv6 : 0), 0, nullptr,
        nullptr, &HttpServerCallbacks::request, this,                                   //
        MHD_OPTION_LISTEN_SOCKET, listenFd,                                             //
        MHD_OPTION_THREAD_POOL_SIZE, 2u,                                                //
        MHD_OPTION_CONNECTION_LIMIT, acceptLimit,                                       //
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, unsigned(options_.maxConnectionsPerClient), //
        MHD_OPTION_CONNECTION_TIMEOUT, idleSeconds,                                     //
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, memoryLimit,                                //
        MHD_OPTION_STRICT_FOR_CLIENT, 1,                                                //
        MHD_OPTION_UNESCAPE_CALLBACK, &keepEscapes, nullptr,                            //
        MHD_OPTION_URI_LOG_CALLBACK, &HttpServerCallbacks::targetSeen, this,            //
        MHD_OPTION_NOTIFY_CONNECTION, &HttpServerCallbacks::connection, this,           //
        MHD_OPTION_NOTIFY_COMPLETED, &HttpServerCallbacks::completed, this,             //
        MHD_OPTION_END);
    if (!daemon_) {
        ::close(listenFd);
        return "cannot start serving on " + options_.host + ":" + service;
    }
    watchdog_ = std::thread([this] { cutStalledHeads(); });
    return std::nullopt;
}

std::string HttpServer::url() const {
    return "http://" + boundHost_ + ":" + std::to_string(port_) + "/";
}

void HttpServer::run() {
    {
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_; });
    }
    shutDown();
}

void HttpServer::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stopped_.notify_all();
}

void HttpServer::shutDown() {
    if (watchdog_.joinable()) watchdog_.join();
    if (daemon_) MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

std::size_t HttpServer::openConnections() {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

HttpServer::Connection* HttpServer::connectionOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Connection*>(info->socket_context) : nullptr;
}

// The library times out only silence, so a client trickling a head a byte at a
// time would hold its connection for ever; this cuts it once its head is late.
// Shut down, not closed: the library still owns the descriptor and closes it.
void HttpServer::cutStalledHeads() {
    std::unique_lock lock(mutex_);
    while (!stopped_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
        const auto now = std::chrono::steady_clock::now();
        for (auto& [key, connection] : connections_)
            if (connection->awaitingHead && !connection->cut &&
                now - connection->since > options_.headerTimeout) {
                ::shutdown(connection->fd, SHUT_RDWR);
                connection->cut = true;
            }
    }
}

} // namespace dotloom
