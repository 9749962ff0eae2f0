/*
 * Computes CRC-32 a byte at a time from a 256-entry table built at compile time; crc32 accepts a
 * previous result, so a checksum can run on across several calls.
 */
#include "platform/animation/Crc32.h"

#include <array>

namespace platform {

namespace {

constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> table = makeTable();

} // namespace

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    // The inversion on entry and on exit is what lets a previous result be passed back in to
    // continue it; the default of zero starts a fresh checksum.
    crc = ~crc;
    for (uint8_t byte : bytes)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace platform
