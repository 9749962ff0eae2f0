#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// PNG reading and writing. Native builds implement this with libspng
// (platform/png_spng), the WebAssembly build with its own codec (platform/png_stb).
namespace platform {

// Largest picture a decoder accepts, checked against the header before any pixel
// memory is allocated.
inline constexpr int64_t pngMaxSide = 16384;
inline constexpr int64_t pngMaxPixels = 64 * 1024 * 1024;

struct PngDecodeResult {
    ImageRef image;    // straight-colour B, G, R, A at scale 1; null on failure
    std::string error; // when image is null: a one-line reason
};

// Decodes any PNG colour type and bit depth. Never throws or crashes on bad bytes.
PngDecodeResult decodePng(std::span<const uint8_t> bytes);

// Encodes as 8-bit RGBA with straight alpha; absent only when encoding fails.
std::optional<std::vector<uint8_t>> encodePng(const Image& image);

} // namespace platform
