#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dotloom {

// The head of one HTTP/1.x request: what the file server needs of it.
struct HttpRequest {
    std::string method;
    std::string target;
    bool keepAlive = false;
    // The client announced a body; the server reads none, so it closes afterwards.
    bool hasBody = false;
};

struct HttpRequestLimits {
    std::size_t maxTargetBytes = 4096;
    std::size_t maxHeadBytes = 16384;
    std::size_t maxHeaderFields = 100;
};

// Parses a request head from the bytes received so far. `incomplete` asks for
// more bytes; every other status but `complete` is answered with that status code.
struct HttpRequestParse {
    enum class Status {
        incomplete,
        complete,
        badRequest,           // 400
        uriTooLong,           // 414
        headerFieldsTooLarge, // 431
        versionNotSupported,  // 505
    };
    Status status = Status::incomplete;
    HttpRequest request;
    // Bytes of `received` that the head took up, blank line included.
    std::size_t consumed = 0;
};

HttpRequestParse parseHttpRequest(std::string_view received, const HttpRequestLimits& limits);

} // namespace dotloom
