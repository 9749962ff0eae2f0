#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dotloom::fuzz {

// Rewrites the checksum of every whole chunk, so mutated chunk contents reach the
// decoder's parsing instead of stopping at the checksum test.
inline void fixChunkChecksums(std::vector<uint8_t>& png) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (length > png.size() - at - 12) return;
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = at + 4; i < at + 8 + length; ++i)
            crc = table[(crc ^ png[i]) & 0xFF] ^ (crc >> 8);
        crc ^= 0xFFFFFFFFu;
        const size_t c = at + 8 + length;
        png[c] = uint8_t(crc >> 24), png[c + 1] = uint8_t(crc >> 16);
        png[c + 2] = uint8_t(crc >> 8), png[c + 3] = uint8_t(crc);
        at = c + 4;
    }
}

// Where the bytes after a PNG's end chunk start; the whole input when there is none.
inline size_t endOfPng(std::span<const uint8_t> bytes) {
    static constexpr std::array<uint8_t, 8> end{0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    for (size_t i = bytes.size() >= 12 ? bytes.size() - 12 + 1 : 0; i-- > 0;)
        if (std::equal(end.begin(), end.end(), bytes.begin() + i)) return i + 12;
    return bytes.size();
}

} // namespace dotloom::fuzz
