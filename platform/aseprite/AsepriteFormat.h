#pragma once

#include <cstddef>
#include <cstdint>

// The numbers of the project file format that its reader and writer share.
namespace platform::aseprite {

inline constexpr uint16_t fileMagic = 0xA5E0;
inline constexpr uint16_t frameMagic = 0xF1FA;
inline constexpr size_t headerBytes = 128;
inline constexpr size_t frameHeaderBytes = 16;
inline constexpr size_t chunkHeaderBytes = 6;    // its size (DWORD) and type (WORD)
inline constexpr uint32_t layerOpacityValid = 1; // header flag

enum ChunkType : uint16_t {
    oldPaletteChunk = 0x0004,
    oldSixBitPaletteChunk = 0x0011,
    layerChunk = 0x2004,
    celChunk = 0x2005,
    tagsChunk = 0x2018,
    paletteChunk = 0x2019,
};

enum CelType : uint16_t { rawCel = 0, linkedCel = 1, compressedCel = 2, tilemapCel = 3 };

enum LayerFlag : uint16_t {
    visibleLayer = 1,
    editableLayer = 2,
    backgroundLayer = 8,
    referenceLayer = 64,
};

enum LayerType : uint16_t { imageLayer = 0, groupLayer = 1, tilemapLayer = 2 };

// A frame whose file gives no duration at all shows this long.
inline constexpr int defaultDurationMs = 100;

} // namespace platform::aseprite
