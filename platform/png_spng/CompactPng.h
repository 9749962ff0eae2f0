#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <vector>

// PNG at its smallest, through libspng (native builds only): for a file that the
// plain encoder makes too large.
namespace platform {

// The smaller of an 8-bit palette PNG (with each colour's alpha; when `image` has
// at most 256 colours) and an RGBA one, each deflated at the highest level with
// every row filter tried. Decodes to exactly the same pixels as encodePng's file.
// Absent only when encoding fails.
std::optional<std::vector<uint8_t>> encodeCompactPng(const Image& image);

// The RGBA file alone, at the highest level with every filter tried: for the
// frames of an animated PNG, which cannot each have a palette of their own.
std::optional<std::vector<uint8_t>> encodeCompactRgbaPng(const Image& image);

} // namespace platform
