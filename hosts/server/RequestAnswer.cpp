#include "hosts/server/RequestAnswer.h"

#include "hosts/server/ByteRange.h"
#include "hosts/server/MimeTypes.h"
#include "platform/foundation/TerminalText.h"

#include <microhttpd.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace dotloom {

namespace {

using Kind = StaticFiles::Lookup::Kind;
using Headers = std::initializer_list<std::pair<const char*, std::string>>;

std::string_view reasonPhrase(int status) {
    const char* phrase = MHD_get_reason_phrase_for(static_cast<unsigned>(status));
    return phrase && *phrase ? phrase : "Error";
}

void addHeaders(MHD_Response* response, std::string_view type, Headers extra) {
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, std::string(type).c_str());
    // The page is rebuilt while the server runs, and its worker script must never
    // go stale, so browsers always ask again.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : extra)
        MHD_add_response_header(response, name, value.c_str());
}

int queue(MHD_Connection* connection, int status, MHD_Response* response) {
    if (!response) return 0;
    const bool queued =
        MHD_queue_response(connection, static_cast<unsigned>(status), response) == MHD_YES;
    MHD_destroy_response(response);
    return queued ? status : 0;
}

int sendStatus(MHD_Connection* connection, int status, Headers extra = {}) {
    std::string body = std::to_string(status) + " " + std::string(reasonPhrase(status)) + "\n";
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_MUST_COPY);
    if (response) addHeaders(response, "text/plain; charset=utf-8", extra);
    return queue(connection, status, response);
}

ByteRange rangeAsked(MHD_Connection* connection, uint64_t size) {
    const char* range = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Range");
    // Without validators to compare, a conditional range can only get the whole file.
    const char* ifRange = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "If-Range");
    return range && !ifRange ? parseByteRange(range, size) : ByteRange{};
}

int sendFile(MHD_Connection* connection, StaticFiles::Lookup& file) {
    const ByteRange range = rangeAsked(connection, file.size);
    const std::string size = std::to_string(file.size);
    if (range.kind == ByteRange::Kind::unsatisfiable)
        return sendStatus(connection, 416, {{"Content-Range", "bytes */" + size}});
    const bool part = range.kind == ByteRange::Kind::part;
    const uint64_t first = part ? range.first : 0, length = part ? range.length : file.size;
    // From the descriptor, so the kernel sends the bytes (sendfile); the response
    // owns the descriptor from here on. A slow reader is not taken for a stalled
    // one: the library tops the socket up a chunk at a time, so every bit the
    // client reads lets it write, and counts as activity (HttpServerLimitsTest).
    MHD_Response* response = MHD_create_response_from_fd_at_offset64(length, file.file.get(),
                                                                     static_cast<uint64_t>(first));
    if (!response) return sendStatus(connection, 500);
    file.file.release();
    if (!part) {
        addHeaders(response, mimeTypeForPath(file.name), {{"Accept-Ranges", "bytes"}});
        return queue(connection, 200, response);
    }
    const std::string last = std::to_string(first + length - 1);
    addHeaders(response, mimeTypeForPath(file.name),
               {{"Accept-Ranges", "bytes"},
                {"Content-Range", "bytes " + std::to_string(first) + "-" + last + "/" + size}});
    return queue(connection, 206, response);
}

int answer(MHD_Connection* connection, std::string_view method, std::string_view target,
           const StaticFiles& files, const ServerOptions& options) {
    if (target.size() > options.maxTargetBytes) return answerStatusAndClose(connection, 414);
    if (method != "GET" && method != "HEAD")
        return sendStatus(connection, 405, {{"Allow", "GET, HEAD"}});
    StaticFiles::Lookup lookup = files.resolve(target);
    switch (lookup.kind) {
    case Kind::file:
        return sendFile(connection, lookup);
    case Kind::redirect:
        return sendStatus(connection, 301, {{"Location", lookup.name}});
    case Kind::badRequest:
        return answerStatusAndClose(connection, 400);
    case Kind::notFound:
        break;
    }
    return sendStatus(connection, 404);
}

} // namespace

int answerStatusAndClose(MHD_Connection* connection, int status) {
    return sendStatus(connection, status, {{MHD_HTTP_HEADER_CONNECTION, "close"}});
}

int answerRequest(MHD_Connection* connection, std::string_view method, std::string_view target,
                  const StaticFiles& files, const ServerOptions& options) {
    const int status = answer(connection, method, target, files, options);
    // The method and target are the client's bytes: escaped, so that no request
    // can write to the terminal that shows the log.
    if (options.log)
        options.log(platform::escapeControlCharacters(method) + " " +
                    platform::escapeControlCharacters(target) + " " + std::to_string(status));
    return status;
}

} // namespace dotloom
