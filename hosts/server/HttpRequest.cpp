/*
 * Turns the bytes received so far into one parsed HTTP/1.x request head, or says why it cannot.
 * parseHttpRequest first looks for the blank line that ends the head. Until it is found, only the
 * size limits are checked, so an overlong head is refused early. Once the head is whole, it skips
 * leading empty lines and parses the request line. It then checks the head's total size and scans
 * the header lines for what decides keep-alive and whether a body was announced.
 */
#include "hosts/server/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace dotloom {

namespace {

using Status = HttpRequestParse::Status;

// The cast keeps bytes above 0x7f from reaching isalnum as negative values, which it does not
// accept.
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isTokenChar);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Looping while start <= size also checks the empty item after a trailing comma; "close,
// Keep-Alive" yields "close" and then "Keep-Alive" once spaces and tabs are trimmed.
bool containsTokenIgnoringCase(std::string_view list, std::string_view token) {
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(start, end - start);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (equalsIgnoringCase(item, token)) return true;
        start = end + 1;
    }
    return false;
}

// Splits off one line ending in LF (a CR before it is dropped).
std::string_view takeLine(std::string_view& rest) {
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    // With no LF the whole rest becomes the line and rest empties, so callers looping on takeLine
    // always stop.
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The end of the head (just past its blank line), or npos while it is incomplete.
std::size_t headEnd(std::string_view received) {
    // Each LF is tested for being followed by LF or CRLF, that is an empty line; for "GET /
    // HTTP/1.1\r\n\r\n" the LF at 15 is followed by CR LF at 16 and 17, so 18 is returned.
    for (std::size_t lf = received.find('\n'); lf != std::string_view::npos;
         lf = received.find('\n', lf + 1)) {
        const std::size_t next = lf + 1;
        if (next < received.size() && received[next] == '\n') return next + 1;
        if (next + 1 < received.size() && received[next] == '\r' && received[next + 1] == '\n')
            return next + 2;
    }
    return std::string_view::npos;
}

// Request line: METHOD SP target SP HTTP/1.x
Status parseRequestLine(std::string_view line, const HttpRequestLimits& limits,
                        HttpRequest& request, int& minorVersion) {
    // The target lies between the first and the last space; a single space makes them equal, which
    // gives 400, and a space inside the target is caught by the byte check below.
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return Status::badRequest;
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    // Length is tested before content, so an overlong target gets 414 even when it is also
    // malformed.
    if (target.size() > limits.maxTargetBytes) return Status::uriTooLong;
    if (!isToken(method) || target.empty()) return Status::badRequest;
    for (char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return Status::badRequest;
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        !std::isdigit(static_cast<unsigned char>(version[5])) ||
        !std::isdigit(static_cast<unsigned char>(version[7])))
        return Status::badRequest;
    // The version must be exactly "HTTP/d.d"; a well-formed major other than 1, such as
    // "HTTP/2.0", gets 505 rather than 400.
    if (version[5] != '1') return Status::versionNotSupported;
    request.method = method;
    request.target = target;
    minorVersion = version[7] - '0';
    return Status::complete;
}

Status parseHeaders(std::string_view rest, const HttpRequestLimits& limits, HttpRequest& request,
                    int minorVersion) {
    // HTTP/1.1 and later default to keeping the connection, and HTTP/1.0 to closing it.
    request.keepAlive = minorVersion >= 1;
    std::size_t fields = 0;
    // The loop stops at the first empty line, which is the blank line closing the head.
    for (std::string_view line = takeLine(rest); !line.empty(); line = takeLine(rest)) {
        if (++fields > limits.maxHeaderFields) return Status::headerFieldsTooLarge;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return Status::badRequest;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 1);
        if (equalsIgnoringCase(name, "Connection")) {
            if (containsTokenIgnoringCase(value, "close")) request.keepAlive = false;
            // keep-alive is tested after close, so a value naming both keeps the connection.
            if (containsTokenIgnoringCase(value, "keep-alive")) request.keepAlive = true;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            request.hasBody = true;
        } else if (equalsIgnoringCase(name, "Content-Length")) {
            // A Content-Length of only zeros, spaces or tabs means no body, while "12" marks one.
            if (value.find_first_not_of(" \t0") != std::string_view::npos) request.hasBody = true;
        }
    }
    return Status::complete;
}

} // namespace

HttpRequestParse parseHttpRequest(std::string_view received, const HttpRequestLimits& limits) {
    HttpRequestParse result;
    const std::size_t end = headEnd(received);
    if (end == std::string_view::npos) {
        const bool lineComplete = received.find('\n') != std::string_view::npos;
        // With no LF yet, the request line is still arriving; past maxTargetBytes + 64 (4160 by
        // default) it is refused as 414 before the head limit applies.
        if (!lineComplete && received.size() > limits.maxTargetBytes + 64)
            result.status = Status::uriTooLong;
        else if (received.size() > limits.maxHeadBytes)
            result.status = Status::headerFieldsTooLarge;
        return result;
    }
    std::string_view head = received.substr(0, end);
    // Empty lines before the request line are allowed and skipped.
    while (!head.empty() && (head.front() == '\r' || head.front() == '\n'))
        head.remove_prefix(1);
    int minorVersion = 0;
    result.status = parseRequestLine(takeLine(head), limits, result.request, minorVersion);
    // The head size is checked only after a valid request line, so a malformed line reports its
    // own status.
    if (result.status == Status::complete && end > limits.maxHeadBytes)
        result.status = Status::headerFieldsTooLarge;
    if (result.status == Status::complete)
        result.status = parseHeaders(head, limits, result.request, minorVersion);
    // consumed is set for error statuses too, once the head is complete.
    result.consumed = end;
    return result;
}

} // namespace dotloom
