#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <span>
#include <string>

// Photos as people have them, read for conversion into sprites (native builds only;
// in the browser the page decodes them).
namespace platform {

struct PhotoDecodeResult {
    ImageRef image;    // straight B, G, R, A at scale 1, upright; null on failure
    std::string error; // when image is null: a one-line reason
};

// Reads a PNG, a JPEG, a WebP or the first frame of a GIF, whatever its file
// name says, and turns it upright by its EXIF orientation. Anything larger than
// the PNG limits (pngMaxSide a side, pngMaxPixels in all) is refused from its
// header, before its pixels are decoded. Never throws or crashes on bad bytes.
PhotoDecodeResult decodePhoto(std::span<const uint8_t> bytes);

} // namespace platform
