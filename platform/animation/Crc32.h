#pragma once

#include <cstdint>
#include <span>

namespace platform {

// The CRC-32 of PNG chunks (and zlib), computed here so the browser build, which
// has no zlib, checks and writes the same checksums as the native one.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

} // namespace platform
