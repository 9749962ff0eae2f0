#include "platform/aseprite/Aseprite.h"
#include "platform/aseprite/AsepriteBytes.h"
#include "platform/aseprite/AsepriteCels.h"
#include "platform/aseprite/AsepriteFormat.h"
#include "platform/aseprite/AsepriteLayers.h"
#include "platform/aseprite/AsepriteNotes.h"
#include "platform/aseprite/AsepritePalette.h"
#include "platform/zlib/Zlib.h"

namespace platform {

using namespace aseprite;

namespace {

struct Header {
    uint32_t fileSize = 0;
    uint16_t frames = 0, width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    uint16_t speed = 0;
    uint8_t transparentIndex = 0;
};

std::string sizeText(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Why reading stopped: the file is malformed (the reason says what, and where), or
// it is something else that the reason says in full (over a limit, another format).
struct Stop {
    std::string reason;
    bool malformed = true;
};
using Outcome = std::optional<Stop>; // absent: carry on

Outcome malformed(std::string reason) {
    return Stop{std::move(reason)};
}

Outcome refused(std::string reason) {
    return Stop{std::move(reason), false};
}

// A chunk reader's error, empty when it worked.
Outcome fromError(std::string error) {
    return error.empty() ? Outcome() : malformed(std::move(error));
}

// Reads a whole file front to back, frame by frame and chunk by chunk.
class Reader {
  public:
    Reader(std::span<const uint8_t> bytes, const AsepriteLimits& limits)
        : bytes_(bytes), limits_(limits) {}

    AsepriteDecodeResult read() {
        Outcome stop = readHeader();
        for (size_t f = 0; !stop && f < header_.frames; ++f)
            if ((stop = readFrame(f)) && stop->malformed)
                stop->reason = "frame " + std::to_string(f + 1) + ": " + stop->reason;
        if (!stop && offset_ != bytes_.size())
            stop =
                malformed(std::to_string(bytes_.size() - offset_) + " bytes after the last frame");
        if (!stop && layers_.kept().empty()) stop = refused("no image layers to read");
        if (stop)
            return {std::nullopt,
                    {},
                    (stop->malformed ? "corrupt .aseprite file: " : "") + stop->reason};
        return {finish(), std::move(notes_), {}};
    }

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

Outcome Reader::readHeader() {
    if (!looksLikeAseprite(bytes_)) return refused("not an .aseprite file");
    if (bytes_.size() < headerBytes)
        return malformed(std::to_string(bytes_.size()) + " bytes, less than its header");
    ByteReader in(bytes_.first(headerBytes));
    header_.fileSize = in.dword();
    in.skip(2); // the magic number
    header_.frames = in.word();
    header_.width = in.word();
    header_.height = in.word();
    header_.depth = in.word();
    header_.flags = in.dword();
    header_.speed = in.word();
    in.skip(8);
    header_.transparentIndex = in.byte();
    offset_ = headerBytes;
    if (header_.fileSize != bytes_.size())
        return malformed("its header says " + std::to_string(header_.fileSize) +
                         " bytes, the file has " + std::to_string(bytes_.size()));
    if (header_.depth != 8 && header_.depth != 16 && header_.depth != 32)
        return malformed("colour depth " + std::to_string(header_.depth) +
                         " is not 8, 16 or 32 bits");
    if (header_.frames == 0) return malformed("no frames");
    return checkCanvas();
}

Outcome Reader::checkCanvas() const {
    const int64_t width = header_.width, height = header_.height, frames = header_.frames;
    if (width == 0 || height == 0) return malformed("a canvas of " + sizeText(width, height));
    if (width > limits_.maxSide || height > limits_.maxSide ||
        width * height > limits_.maxCanvasPixels)
        return refused("canvas too large: " + sizeText(width, height) + " pixels (limit " +
                       std::to_string(limits_.maxSide) + " on a side, " +
                       std::to_string(limits_.maxCanvasPixels) + " pixels)");
    if (frames > limits_.maxFrames)
        return refused("too many frames: " + std::to_string(frames) + " (limit " +
                       std::to_string(limits_.maxFrames) + ")");
    if (frames * width * height > limits_.maxPixels)
        return refused("animation too large: " + std::to_string(frames) + " frames of " +
                       sizeText(width, height) + " (limit " + std::to_string(limits_.maxPixels) +
                       " pixels in all frames together)");
    return std::nullopt;
}

Outcome Reader::readFrame(size_t frame) {
    if (bytes_.size() - offset_ < frameHeaderBytes)
        return malformed("the file ends inside the frame's header");
    ByteReader in(bytes_.subspan(offset_, frameHeaderBytes));
    const uint32_t size = in.dword();
    const uint16_t magic = in.word(), oldCount = in.word(), duration = in.word();
    in.skip(2);
    const uint32_t newCount = in.dword();
    if (magic != frameMagic) return malformed("no frame magic number");
    if (size < frameHeaderBytes || size > bytes_.size() - offset_)
        return malformed("a frame of " + std::to_string(size) + " bytes, with " +
                         std::to_string(bytes_.size() - offset_) + " left in the file");
    ByteReader body(bytes_.subspan(offset_ + frameHeaderBytes, size - frameHeaderBytes));
    offset_ += size;
    const uint32_t count = newCount ? newCount : oldCount;
    if (uint64_t(count) * chunkHeaderBytes > body.remaining())
        return malformed(std::to_string(count) + " chunks in " + std::to_string(body.remaining()) +
                         " bytes");
    durations_.push_back(duration ? duration : header_.speed ? header_.speed : defaultDurationMs);
    cels_.emplace_back(layers_.size());
    hasCel_.emplace_back(layers_.size());
    for (uint32_t c = 0; c < count; ++c) {
        const uint32_t chunkSize = body.dword();
        const uint16_t type = body.word();
        if (chunkSize < chunkHeaderBytes || chunkSize - chunkHeaderBytes > body.remaining())
            return malformed("chunk " + std::to_string(c + 1) + " claims " +
                             std::to_string(chunkSize) + " bytes, with " +
                             std::to_string(body.remaining() + chunkHeaderBytes) +
                             " left in the frame");
        ByteReader chunk(body.take(chunkSize - chunkHeaderBytes));
        if (Outcome stop = readChunk(frame, type, chunk)) return stop;
    }
    if (body.remaining() != 0)
        return malformed(std::to_string(body.remaining()) + " bytes after the frame's last chunk");
    return std::nullopt;
}

Outcome Reader::readChunk(size_t frame, uint16_t type, ByteReader& chunk) {
    switch (type) {
    case layerChunk: {
        if (frame != 0) return malformed("a layer chunk after the first frame");
        if (Outcome stop =
                fromError(layers_.read(chunk, header_.flags & layerOpacityValid, notes_)))
            return stop;
        if (int64_t(layers_.kept().size()) > limits_.maxLayers)
            return refused("too many layers: more than " + std::to_string(limits_.maxLayers));
        if (int64_t(layers_.size()) > limits_.maxLayerChunks)
            return refused("too many layers: more than " + std::to_string(limits_.maxLayerChunks) +
                           " with groups and layers left out");
        cels_[0].resize(layers_.size());
        hasCel_[0].resize(layers_.size());
        return std::nullopt;
    }
    case celChunk:
        return readCel(frame, chunk);
    case paletteChunk:
        newPaletteSeen_ = true;
        return fromError(readPaletteChunk(chunk, palette_, notes_));
    case oldPaletteChunk:
    case oldSixBitPaletteChunk:
        // Files with the newer palette chunk keep these only for older readers.
        if (newPaletteSeen_) return std::nullopt;
        return fromError(readOldPaletteChunk(chunk, type == oldSixBitPaletteChunk, palette_));
    case tagsChunk:
        addNote(notes_, "tags left out (animation tags are not read)");
        return std::nullopt;
    default:
        // Cel extras, colour profiles, user data, slices, tilesets and chunks of
        // later versions say nothing about the pixels read here.
        return std::nullopt;
    }
}

Outcome Reader::readCel(size_t frame, ByteReader& chunk) {
    const uint16_t layer = chunk.word();
    const int16_t x = chunk.signedWord(), y = chunk.signedWord();
    const uint8_t opacity = chunk.byte();
    const uint16_t type = chunk.word();
    const int16_t zIndex = chunk.signedWord();
    chunk.skip(5);
    if (chunk.overran()) return malformed("cel chunk too short");
    const std::string where = "the cel of layer " + std::to_string(layer + 1);
    if (layer >= layers_.size())
        return malformed(where + ", but there are " + std::to_string(layers_.size()) + " layers");
    if (hasCel_[frame][layer]) return malformed("two cels for layer " + std::to_string(layer + 1));
    hasCel_[frame][layer] = true;
    const LayerKind kind = layers_[layer].kind;
    if (kind == LayerKind::group) return malformed(where + ", a group");
    if (zIndex != 0) addNote(notes_, "cel z-indexes left out (layers composited in their order)");
    if (type == linkedCel) {
        const uint16_t source = chunk.word();
        if (chunk.overran()) return malformed(where + ": linked cel chunk too short");
        if (source >= frame || !hasCel_[source][layer])
            return malformed(where + " links to frame " + std::to_string(source + 1) +
                             ", which is not an earlier frame with a cel on that layer");
        cels_[frame][layer] = cels_[source][layer];
        return std::nullopt;
    }
    if (type == tilemapCel)
        return kind == LayerKind::tilemap ? Outcome()
                                          : malformed(where + ": a tilemap cel on an image layer");
    if (type != rawCel && type != compressedCel)
        return malformed(where + " has unknown type " + std::to_string(type));
    if (kind == LayerKind::tilemap) return malformed(where + ": an image cel on a tilemap layer");
    if (kind == LayerKind::reference) return std::nullopt;
    return readImageCel(frame, layer, type, x, y, opacity, chunk);
}

Outcome Reader::readImageCel(size_t frame, size_t layer, uint16_t type, int64_t x, int64_t y,
                             uint8_t opacity, ByteReader& chunk) {
    const std::string where = "the cel of layer " + std::to_string(layer + 1);
    const int64_t width = chunk.word(), height = chunk.word();
    if (chunk.overran()) return malformed(where + ": cel chunk too short");
    if (width == 0 || height == 0)
        return malformed(where + " is " + sizeText(width, height) + " pixels");
    const int64_t size = width * height * bytesPerPixel(ColorDepth(header_.depth));
    if (size > limits_.maxInflatedBytes - inflatedBytes_)
        return refused("project too large: more than " + std::to_string(limits_.maxInflatedBytes) +
                       " bytes of cel pixels");
    inflatedBytes_ += size;
    const std::span<const uint8_t> data = chunk.take(chunk.remaining());
    if (type == rawCel) {
        if (int64_t(data.size()) != size)
            return malformed(where + " holds " + std::to_string(data.size()) + " bytes, not " +
                             std::to_string(size) + " for " + sizeText(width, height) + " pixels");
        return keepCel(frame, layer, {data, x, y, width, height, opacity});
    }
    std::vector<uint8_t> inflated(static_cast<size_t>(size));
    if (auto error = zlibInflate(data, inflated))
        return malformed(where + " is not " + sizeText(width, height) + " pixels: " + *error);
    return keepCel(frame, layer, {inflated, x, y, width, height, opacity});
}

// Places a cel's pixels on the canvas, counting the picture against the limits.
Outcome Reader::keepCel(size_t frame, size_t layer, const StoredCel& cel) {
    const int64_t canvas = int64_t(header_.width) * header_.height;
    if (canvas > limits_.maxPixels - storedPixels_ - int64_t(header_.frames) * canvas)
        return refused("project too large: more than " + std::to_string(limits_.maxPixels) +
                       " pixels of cels and frames in all");
    storedPixels_ += canvas;
    const ColorDepth depth = ColorDepth(header_.depth);
    CelColours colours{depth, palette_, std::nullopt};
    if (depth == ColorDepth::indexed && !layers_[layer].background)
        colours.transparentIndex = header_.transparentIndex;
    PlacedCel placed = placeCel(cel, colours, header_.width, header_.height);
    if (!placed.error.empty())
        return malformed("the cel of layer " + std::to_string(layer + 1) + ": " + placed.error);
    cels_[frame][layer] = std::move(placed.picture);
    return std::nullopt;
}

LayeredAnimation Reader::finish() {
    LayeredAnimation animation;
    animation.width = header_.width;
    animation.height = header_.height;
    animation.layers = layers_.kept();
    animation.palette = palette_;
    for (size_t f = 0; f < durations_.size(); ++f) {
        LayeredFrame& frame = animation.frames.emplace_back();
        frame.durationMs = durations_[f];
        frame.cels.resize(animation.layers.size());
        for (size_t l = 0; l < layers_.size(); ++l)
            if (const auto kept = layers_[l].kept; kept && l < cels_[f].size())
                frame.cels[*kept] = cels_[f][l];
    }
    return animation;
}

} // namespace

bool looksLikeAseprite(std::span<const uint8_t> bytes) {
    return bytes.size() >= 6 && bytes[4] == (fileMagic & 0xFF) && bytes[5] == fileMagic >> 8;
}

AsepriteDecodeResult decodeAseprite(std::span<const uint8_t> bytes, const AsepriteLimits& limits) {
    return Reader(bytes, limits).read();
}

} // namespace platform
