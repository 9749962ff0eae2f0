#pragma once

#include "platform/animation/Animation.h"
#include "platform/graphics/Png.h"
#include "platform/layers/LayeredAnimation.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// .aseprite / .ase project files, as the format's published documentation lays
// them out: little-endian, a 128-byte header, then frames of chunks (layers, cels
// compressed with zlib, palettes).
namespace platform {

// What a reader will hold, each checked before anything is allocated for it.
struct AsepriteLimits {
    int64_t maxSide = pngMaxSide;           // canvas width and height, each
    int64_t maxCanvasPixels = pngMaxPixels; // canvas width × height
    int64_t maxLayers = 64;                 // image layers, once groups are flattened
    int64_t maxLayerChunks = 256;           // layers of every kind, groups included
    int64_t maxFrames = animationMaxFrames;
    // Canvas pixels × (frames + distinct cels): the memory the project and its
    // composite frames take.
    int64_t maxPixels = animationMaxPixels;
    int64_t maxInflatedBytes = 4 * animationMaxPixels; // cel data, inflated, in all
};

// What a reader produces: the project, with notes on what it read differently from
// the file (groups flattened, blend modes composited as normal, tags and tilemaps
// left out), or a one-line reason it could not read it.
struct AsepriteDecodeResult {
    std::optional<LayeredAnimation> animation;
    std::vector<std::string> notes;
    std::string error; // empty on success
};

// Whether `bytes` start like a project file (its magic number at offset 4).
bool looksLikeAseprite(std::span<const uint8_t> bytes);

// Reads RGBA, grayscale and indexed files: image layers with their name,
// visibility, lock and opacity (a group's visibility and opacity folded into its
// layers), every frame's duration (the header's speed where a frame has none),
// cels placed on the canvas at their opacity, linked cels sharing one picture, and
// the palette (its first 256 colours). Every size, offset and count is checked, and
// anything malformed or over `limits` is refused with a reason naming it.
AsepriteDecodeResult decodeAseprite(std::span<const uint8_t> bytes,
                                    const AsepriteLimits& limits = {});

// Writes an RGBA file: every layer (name, visibility, lock, opacity, normal blend),
// every frame's duration, each cel cropped to its visible pixels and compressed (an
// empty cel left out; a cel equal to the layer's previous one linked to it), and the
// palette as a palette chunk. Clear pixels are written as zero. Refuses, with a
// reason, an animation that is not well formed or does not fit the format.
AnimationEncodeResult encodeAseprite(const LayeredAnimation& animation);

} // namespace platform
