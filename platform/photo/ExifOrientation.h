#pragma once

#include <cstdint>
#include <span>

namespace platform {

// The orientation tag of an EXIF block (a TIFF structure, with or without the
// "Exif\0\0" that JPEG puts before it): 1 to 8 as EXIF numbers them, 1 when the
// block is malformed or has no valid tag.
int exifOrientation(std::span<const uint8_t> exif);

} // namespace platform
