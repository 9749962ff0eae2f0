// zlib streams on the system's zlib (native builds).
#include "platform/zlib/Zlib.h"

#include <zlib.h>

#include <climits>

namespace platform {

std::optional<std::vector<uint8_t>> zlibCompress(std::span<const uint8_t> bytes) {
    // Refuses input over half of UINT_MAX, so the size and its compressBound both fit where uLong
    // is 32 bits.
    if (bytes.size() > UINT_MAX / 2) return std::nullopt;
    // compressBound is the worst-case output size. compress2 rewrites `size` to the real length,
    // and the vector is trimmed to it afterwards.
    uLongf size = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<std::string> zlibInflate(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    // zlib's avail_in and avail_out are uInt, so a larger span could not be handed over in one
    // call.
    if (stream.size() > UINT_MAX || out.size() > UINT_MAX) return "zlib data too large";
    // Value-initialising leaves zalloc, zfree and opaque null, so zlib uses its default
    // allocators.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "out of memory";
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // With all input and all room given, a single Z_FINISH call either ends the stream or stops
    // for want of input or room.
    int status = inflate(&z, Z_FINISH);
    // With `out` full, one more byte of room tells "more data" from "the end".
    uint8_t spare = 0;
    // Only an out-of-room stop is retried. If the stream holds more, zlib writes into `spare`. For
    // example, asking for 4999 bytes of a 5000-byte stream gives produced = 5000, which reports
    // "holds more than 4999 bytes".
    if (status != Z_STREAM_END && z.avail_out == 0 && status != Z_DATA_ERROR) {
        z.next_out = &spare;
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
    }
    // The message, counters and leftover input are copied before inflateEnd releases the stream's
    // state.
    const std::string message = z.msg ? z.msg : "";
    const uLong produced = z.total_out;
    const uInt left = z.avail_in;
    inflateEnd(&z);
    const std::string expected = std::to_string(out.size()) + " bytes";
    // The overflow check runs first, since the retry can end with Z_STREAM_END after writing into
    // `spare`.
    if (produced > out.size()) return "zlib data holds more than " + expected;
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT)
        return "corrupt zlib data" + (message.empty() ? "" : ": " + message);
    if (status == Z_MEM_ERROR) return "out of memory";
    // This covers Z_BUF_ERROR from input that runs out before the end of the stream.
    if (status != Z_STREAM_END) return "zlib data ends early";
    // Asking for 5001 bytes of a 5000-byte stream ends cleanly with produced 5000, which reports
    // "holds 5000 bytes, not 5001 bytes".
    if (produced != out.size())
        return "zlib data holds " + std::to_string(produced) + " bytes, not " + expected;
    // Input left after Z_STREAM_END means bytes follow the stream.
    if (left != 0) return "bytes after the end of the zlib data";
    return std::nullopt;
}

} // namespace platform
