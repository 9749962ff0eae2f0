#pragma once

#include "platform/aseprite/AsepriteBytes.h"
#include "platform/layers/LayeredAnimation.h"

#include <string>
#include <vector>

// The palette chunks of a project file.
namespace platform::aseprite {

// The most colours a palette keeps; a larger file palette keeps its first ones.
inline constexpr size_t maxPaletteColors = 256;

// Applies a palette chunk: the palette takes the chunk's size and the colours it
// sets. Returns an error, or empty.
std::string readPaletteChunk(ByteReader& chunk, std::vector<PaletteEntry>& palette,
                             std::vector<std::string>& notes);

// Applies one of the older palette chunks, whose components run to 255 or (with
// `sixBit`) to 63. Returns an error, or empty.
std::string readOldPaletteChunk(ByteReader& chunk, bool sixBit, std::vector<PaletteEntry>& palette);

} // namespace platform::aseprite
