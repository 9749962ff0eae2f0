#include "platform/png_stb/StbZlib.h"

#include <climits>
#include <cstdlib>
#include <memory>

// Declarations only: StbPng.cpp compiles the implementations, whose PNG reader and
// writer carry this inflate and deflate. stb_image_write declares its deflate only
// inside its implementation.
#include <stb_image.h>
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace platform::stb {

namespace {

// The effort stb's deflate spends looking for matches; its PNG writer uses 8 too.
constexpr int compressionQuality = 8;

uint32_t adler32(std::span<const uint8_t> bytes) {
    uint32_t a = 1, b = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        // 5552 bytes is the most that can be summed before the sums overflow 32 bits.
        const size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

uint32_t trailingChecksum(std::span<const uint8_t> stream) {
    const size_t at = stream.size() - 4;
    return uint32_t(stream[at]) << 24 | uint32_t(stream[at + 1]) << 16 |
           uint32_t(stream[at + 2]) << 8 | uint32_t(stream[at + 3]);
}

} // namespace

std::optional<std::vector<uint8_t>> zlibCompress(std::span<const uint8_t> bytes) {
    // stb writes no block at all for nothing; this is the stream zlib writes.
    if (bytes.empty()) return std::vector<uint8_t>{0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    if (bytes.size() > INT_MAX / 2) return std::nullopt;
    int size = 0;
    // stb's deflate only reads its input, though its signature does not say so.
    std::unique_ptr<unsigned char, decltype(&std::free)> data(
        stbi_zlib_compress(const_cast<unsigned char*>(bytes.data()), int(bytes.size()), &size,
                           compressionQuality),
        &std::free);
    if (!data || size < 0) return std::nullopt;
    return std::vector<uint8_t>(data.get(), data.get() + size);
}

std::optional<std::string> zlibInflate(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    if (stream.size() > INT_MAX || out.size() > INT_MAX) return "zlib data too large";
    // The smallest stream: a two-byte header, an empty block and the checksum.
    if (stream.size() < 8) return "zlib data ends early";
    char none = 0; // somewhere to point when nothing is expected
    const int produced = stbi_zlib_decode_buffer(
        out.empty() ? &none : reinterpret_cast<char*>(out.data()), int(out.size()),
        reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    const std::string expected = std::to_string(out.size()) + " bytes";
    if (produced < 0) {
        const std::string reason = stbi_failure_reason();
        if (reason == "output buffer limit") return "zlib data holds more than " + expected;
        return "corrupt zlib data: " + reason;
    }
    if (size_t(produced) != out.size())
        return "zlib data holds " + std::to_string(produced) + " bytes, not " + expected;
    // stb neither checks the checksum nor says where the stream ended: the checksum
    // must be the last four bytes, so nothing may follow it.
    if (adler32(out) != trailingChecksum(stream))
        return "zlib checksum does not match (or bytes after the end of the zlib data)";
    return std::nullopt;
}

} // namespace platform::stb
