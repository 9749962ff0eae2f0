/*
 * Splits a PNG byte stream into chunk views and writes chunks back, with big-endian field helpers
 * and crc32 doing the byte work. parsePngChunks checks the signature, then walks length, type,
 * data and checksum records until it has taken an IEND chunk. The chunks it returns are views into
 * the caller's bytes, so those bytes must outlive the list. To write, appendPngSignature goes
 * first, then appendPngChunk once per chunk, computing each checksum as it appends.
 */
#include "platform/animation/PngChunks.h"

#include "platform/animation/Crc32.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

constexpr std::array<uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isChunkType(std::span<const uint8_t> type) {
    return std::all_of(type.begin(), type.end(),
                       [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

} // namespace

uint32_t readBigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
}

uint16_t readBigEndian16(std::span<const uint8_t> bytes, size_t at) {
    return uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void appendBigEndian16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

PngChunkList parsePngChunks(std::span<const uint8_t> bytes) {
    PngChunkList list;
    if (bytes.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), bytes.begin()))
        return {{}, "not a PNG file"};
    size_t at = signature.size();
    // The loop ends right after IEND, so any bytes after it are ignored; a file without IEND runs
    // out of bytes and is reported truncated.
    while (list.chunks.empty() || list.chunks.back().type != "IEND") {
        // Twelve bytes are the length, type and checksum around the data. The loop only continues
        // with at at most the size, so this subtraction cannot wrap.
        if (bytes.size() - at < 12) return {{}, "truncated PNG file"};
        const uint32_t length = readBigEndian32(bytes, at);
        // A length is at most 2^31 - 1; anything past the bytes is a cut file.
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length)
            return {{}, "truncated PNG file"};
        // The checksum covers the type and the data, so one span serves both the type check and
        // the checksum.
        const std::span<const uint8_t> typed = bytes.subspan(at + 4, 4 + size_t(length));
        if (!isChunkType(typed.first(4))) return {{}, "corrupt PNG data: bad chunk type"};
        if (crc32(typed) != readBigEndian32(bytes, at + 8 + length))
            return {{}, "corrupt PNG data: chunk checksum mismatch"};
        list.chunks.push_back({std::string(typed.begin(), typed.begin() + 4), typed.subspan(4)});
        at += 12 + size_t(length);
    }
    return list;
}

void appendPngSignature(std::vector<uint8_t>& out) {
    out.insert(out.end(), signature.begin(), signature.end());
}

// Only the first four characters at type are written, so it must point at four letters.
void appendPngChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data) {
    appendBigEndian32(out, uint32_t(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum is taken over the type and data just appended, not over the length before them.
    const uint32_t crc = crc32(std::span<const uint8_t>(out.data() + typeAt, out.size() - typeAt));
    appendBigEndian32(out, crc);
}

} // namespace platform
