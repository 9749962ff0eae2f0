#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// zlib streams on stb's deflate and inflate (compiled in with the PNG codec), under
// their own names so that a native build can hold them beside the system's zlib.
// The browser build makes them the platform's zlibCompress and zlibInflate.
namespace platform::stb {

std::optional<std::vector<uint8_t>> zlibCompress(std::span<const uint8_t> bytes);
std::optional<std::string> zlibInflate(std::span<const uint8_t> stream, std::span<uint8_t> out);

} // namespace platform::stb
