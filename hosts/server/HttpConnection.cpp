#include "hosts/server/HttpConnection.h"

#include "hosts/server/MimeTypes.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dotloom {

namespace {

using Status = HttpRequestParse::Status;

std::string_view reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

int statusFor(Status status) {
    switch (status) {
    case Status::badRequest:
        return 400;
    case Status::uriTooLong:
        return 414;
    case Status::headerFieldsTooLarge:
        return 431;
    case Status::versionNotSupported:
        return 505;
    default:
        return 500;
    }
}

std::string head(int status, std::string_view contentType, uint64_t length, bool keepAlive) {
    std::string text =
        "HTTP/1.1 " + std::to_string(status) + " " + std::string(reasonPhrase(status)) + "\r\n";
    text += "Content-Type: " + std::string(contentType) + "\r\n";
    text += "Content-Length: " + std::to_string(length) + "\r\n";
    // The page is rebuilt while the server runs, so browsers must always ask again.
    text += "Cache-Control: no-cache\r\n";
    text += "X-Content-Type-Options: nosniff\r\n";
    text += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    return text;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitUntil(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

} // namespace

void HttpConnection::serve() {
    for (;;) {
        const bool startedRequest = !received_.empty();
        const Read read = readHead();
        if (read == Read::closed) return;
        if (read == Read::timedOut) {
            // A client that started a request hears why it is dropped; an idle one does not.
            if (startedRequest || !received_.empty()) sendStatus(408, false);
            return;
        }
        if (!answer()) return closeGracefully();
    }
}

// Closing a socket with unread input makes the kernel reset the connection, and
// the client may lose the answer it was still being sent (a 414 or 431 while it
// sends the rest of its oversized request). So stop sending, then read and drop
// what still comes, for a short while.
void HttpConnection::closeGracefully() {
    ::shutdown(fd_, SHUT_WR);
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    char buffer[4096];
    for (std::size_t drained = 0; drained < 1024 * 1024;) {
        if (!waitUntil(fd_, POLLIN, deadline)) return;
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return;
        if (got > 0) drained += static_cast<std::size_t>(got);
    }
}

HttpConnection::Read HttpConnection::readHead() {
    // An idle connection may wait for its next request; once the first byte of a
    // request is in, the whole head must follow within the header timeout.
    bool waitingForFirstByte = received_.empty();
    auto deadline =
        Clock::now() + (waitingForFirstByte ? options_.idleTimeout : options_.headerTimeout);
    char buffer[4096];
    for (;;) {
        if (parseHttpRequest(received_, options_.limits).status != Status::incomplete)
            return Read::head;
        if (!waitUntil(fd_, POLLIN, deadline)) return Read::timedOut;
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) return Read::closed;
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return Read::closed;
        }
        if (waitingForFirstByte) {
            deadline = Clock::now() + options_.headerTimeout;
            waitingForFirstByte = false;
        }
        received_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool HttpConnection::answer() {
    const auto parse = parseHttpRequest(received_, options_.limits);
    headOnly_ = false;
    if (parse.status != Status::complete) {
        const int status = statusFor(parse.status);
        log("-", "-", status);
        sendStatus(status, false);
        return false;
    }
    received_.erase(0, parse.consumed);
    const HttpRequest& request = parse.request;
    headOnly_ = request.method == "HEAD";
    // Bodies are never read, so a request with one ends the connection after the answer.
    const bool keepAlive = request.keepAlive && !request.hasBody;

    if (request.method != "GET" && request.method != "HEAD") {
        log(request.method, request.target, 405);
        return sendStatus(405, keepAlive, "Allow: GET, HEAD\r\n") && keepAlive;
    }
    const auto lookup = files_.resolve(request.target);
    switch (lookup.kind) {
    case StaticFiles::Lookup::Kind::file:
        return sendFile(lookup.path, request, keepAlive) && keepAlive;
    case StaticFiles::Lookup::Kind::redirect:
        log(request.method, request.target, 301);
        return sendStatus(301, keepAlive, "Location: " + lookup.path + "\r\n") && keepAlive;
    case StaticFiles::Lookup::Kind::badRequest:
        log(request.method, request.target, 400);
        sendStatus(400, false);
        return false;
    case StaticFiles::Lookup::Kind::notFound:
        break;
    }
    log(request.method, request.target, 404);
    return sendStatus(404, keepAlive) && keepAlive;
}

bool HttpConnection::sendFile(const std::string& path, const HttpRequest& request, bool keepAlive) {
    // O_NOFOLLOW: the path was checked as resolved; a link swapped in since is refused.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (file < 0 || ::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (file >= 0) ::close(file);
        log(request.method, request.target, 404);
        return sendStatus(404, keepAlive);
    }
    log(request.method, request.target, 200);
    bool ok = sendAll(
        head(200, mimeTypeForPath(path), static_cast<uint64_t>(info.st_size), keepAlive) + "\r\n");
    std::vector<char> chunk(64 * 1024);
    for (off_t offset = 0; ok && !headOnly_ && offset < info.st_size;) {
        const ssize_t got = ::pread(file, chunk.data(), chunk.size(), offset);
        if (got <= 0)
            ok = false; // The file shrank under us: the length sent is now a lie.
        else
            ok = sendAll({chunk.data(), static_cast<std::size_t>(got)}), offset += got;
    }
    ::close(file);
    return ok;
}

bool HttpConnection::sendStatus(int status, bool keepAlive, std::string_view extraHeaders) {
    const std::string body =
        std::to_string(status) + " " + std::string(reasonPhrase(status)) + "\n";
    return sendAll(head(status, "text/plain; charset=utf-8", body.size(), keepAlive) +
                   std::string(extraHeaders) + "\r\n" + (headOnly_ ? "" : body));
}

bool HttpConnection::sendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        if (!waitUntil(fd_, POLLOUT, Clock::now() + options_.sendTimeout)) return false;
    }
    return true;
}

void HttpConnection::log(std::string_view method, std::string_view target, int status) const {
    if (options_.log)
        options_.log(std::string(method) + " " + std::string(target) + " " +
                     std::to_string(status));
}

} // namespace dotloom
