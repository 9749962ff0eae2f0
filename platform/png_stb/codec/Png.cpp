// The platform's PNG codec in the browser build.
#include "platform/png_stb/StbPng.h"

namespace platform {

PngDecodeResult decodePng(std::span<const uint8_t> bytes) {
    return stb::decodePng(bytes);
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image) {
    return stb::encodePng(image);
}

} // namespace platform
