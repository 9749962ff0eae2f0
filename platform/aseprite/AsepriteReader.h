#pragma once

#include "platform/aseprite/Aseprite.h"
#include "platform/aseprite/AsepriteBytes.h"
#include "platform/aseprite/AsepriteCels.h"
#include "platform/aseprite/AsepriteLayers.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The project file reader's state, shared by the files that read its parts: the
// file and its frames (AsepriteReader.cpp) and the cels (AsepriteCelChunks.cpp).
namespace platform::aseprite {

// The header fields the reader uses.
struct Header {
    uint32_t fileSize = 0;
    uint16_t frames = 0, width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    uint16_t speed = 0;
    uint8_t transparentIndex = 0;
};

std::string sizeText(int64_t width, int64_t height);

// Why reading stopped: the file is malformed (the reason says what, and where), or
// it is something else that the reason says in full (over a limit, another format).
struct Stop {
    std::string reason;
    bool malformed = true;
};
using Outcome = std::optional<Stop>; // absent: carry on

Outcome malformed(std::string reason);
Outcome refused(std::string reason);
// A chunk reader's error, empty when it worked.
Outcome fromError(std::string error);

// Reads a whole file front to back, frame by frame and chunk by chunk.
class Reader {
  public:
    Reader(std::span<const uint8_t> bytes, const AsepriteLimits& limits)
        : bytes_(bytes), limits_(limits) {}

    // The project, or why there is none.
    AsepriteDecodeResult read();

  private:
    Outcome readHeader();
    Outcome checkCanvas() const;
    Outcome readFrame(size_t frame);
    Outcome readChunk(size_t frame, uint16_t type, ByteReader& chunk);
    Outcome readCel(size_t frame, ByteReader& chunk);
    Outcome readImageCel(size_t frame, size_t layer, uint16_t type, int64_t x, int64_t y,
                         uint8_t opacity, ByteReader& chunk);
    Outcome keepCel(size_t frame, size_t layer, const StoredCel& cel);
    LayeredAnimation finish();

    std::span<const uint8_t> bytes_;
    AsepriteLimits limits_;
    Header header_;
    size_t offset_ = 0;
    LayerTable layers_;
    std::vector<PaletteEntry> palette_;
    bool newPaletteSeen_ = false;
    std::vector<int> durations_;
    // Each frame's cels by the file's layer index, and which layers had a cel chunk.
    std::vector<std::vector<ImageRef>> cels_;
    std::vector<std::vector<bool>> hasCel_;
    int64_t storedPixels_ = 0;
    int64_t inflatedBytes_ = 0;
    std::vector<std::string> notes_;
};

} // namespace platform::aseprite
