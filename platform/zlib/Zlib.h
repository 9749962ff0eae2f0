#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// zlib streams (RFC 1950), which project files keep their pictures in. Native builds
// use the system's zlib (zlib/system), the WebAssembly build the stb decoder and
// compressor that its PNG codec already links (png_stb), so the module gains no
// second copy of deflate.
namespace platform {

// `bytes` as one zlib stream; absent only when compressing fails (memory).
std::optional<std::vector<uint8_t>> zlibCompress(std::span<const uint8_t> bytes);

// Inflates `stream` into `out`, which must come out exactly full: the stream must be
// whole, hold exactly out.size() bytes, match its checksum and have nothing after
// it. Absent when it worked, otherwise a one-line reason.
std::optional<std::string> zlibInflate(std::span<const uint8_t> stream, std::span<uint8_t> out);

} // namespace platform
