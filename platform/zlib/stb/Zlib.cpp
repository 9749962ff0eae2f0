// zlib streams in the WebAssembly build, on the stb code its PNG codec links.
#include "platform/zlib/Zlib.h"
#include "platform/png_stb/StbZlib.h"

namespace platform {

std::optional<std::vector<uint8_t>> zlibCompress(std::span<const uint8_t> bytes) {
    return stb::zlibCompress(bytes);
}

std::optional<std::string> zlibInflate(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    return stb::zlibInflate(stream, out);
}

} // namespace platform
