#pragma once

#include "platform/graphics/Png.h"

// The PNG codec on stb_image and stb_image_write, under its own names so that a
// native build can hold it beside libspng. The browser build makes it the
// platform's decodePng and encodePng.
namespace platform::stb {

PngDecodeResult decodePng(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> encodePng(const Image& image);

} // namespace platform::stb
