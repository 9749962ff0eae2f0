/*
 * Drives the project file reader. read() checks the header and the canvas limits, then reads each
 * frame's chunks in order, routing layer, cel, palette and tag chunks to their readers while
 * collecting durations and per-frame cel slots. finish() then builds the LayeredAnimation, mapping
 * the file's layer indexes onto the kept layers. Every step returns an Outcome; the first Stop
 * ends the read and becomes the result's error, prefixed "corrupt .aseprite file: " when it is
 * malformed. Layer chunks are accepted only in the first frame, because each later frame's cel
 * slots are sized from the layer table when that frame starts.
 */
#include "platform/aseprite/AsepriteReader.h"

#include "platform/aseprite/AsepriteFormat.h"
#include "platform/aseprite/AsepriteNotes.h"
#include "platform/aseprite/AsepritePalette.h"

namespace platform::aseprite {

// For example, 64 and 32 give "64x32".
std::string sizeText(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

Outcome malformed(std::string reason) {
    return Stop{std::move(reason)};
}

// Not malformed, so read() reports the reason without the corrupt-file prefix.
Outcome refused(std::string reason) {
    return Stop{std::move(reason), false};
}

// Adapts the chunk readers, which return error text rather than an Outcome.
Outcome fromError(std::string error) {
    return error.empty() ? Outcome() : malformed(std::move(error));
}

AsepriteDecodeResult Reader::read() {
    Outcome stop = readHeader();
    // Malformed reasons gain a 1-based frame number, as in "frame 3: no frame magic number";
    // refused reasons pass unchanged.
    for (size_t f = 0; !stop && f < header_.frames; ++f)
        if ((stop = readFrame(f)) && stop->malformed)
            stop->reason = "frame " + std::to_string(f + 1) + ": " + stop->reason;
    if (!stop && offset_ != bytes_.size())
        stop = malformed(std::to_string(bytes_.size() - offset_) + " bytes after the last frame");
    // Checked only after every frame, since only then is the layer table complete; a file holding
    // only groups, tilemaps or reference layers is refused here.
    if (!stop && layers_.kept().empty()) stop = refused("no image layers to read");
    if (stop)
        return {
            std::nullopt, {}, (stop->malformed ? "corrupt .aseprite file: " : "") + stop->reason};
    return {finish(), std::move(notes_), {}};
}

Outcome Reader::readHeader() {
    // The signature is checked before the length, so a short file of another format is refused
    // rather than called corrupt.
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
    // The declared size must match the real length exactly, in either direction.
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
    // Widened to 64 bits so that frames × width × height, at most about 2.8e14, cannot overflow.
    const int64_t width = header_.width, height = header_.height, frames = header_.frames;
    // A zero side means the file is malformed, while a side over the limits only means it is
    // refused.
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
    // offset_ never passes the end, because it only advances by a frame size checked against the
    // bytes left, so this subtraction cannot wrap.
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
    // The next frame starts after this frame's declared size, whatever its chunks contain.
    offset_ += size;
    // The 32-bit count wins when it is nonzero; otherwise the 16-bit count is used.
    const uint32_t count = newCount ? newCount : oldCount;
    // Every chunk needs at least its 6-byte header, so an impossible count is rejected before any
    // chunk is read.
    if (uint64_t(count) * chunkHeaderBytes > body.remaining())
        return malformed(std::to_string(count) + " chunks in " + std::to_string(body.remaining()) +
                         " bytes");
    // Falls back from the frame's own duration to the header's speed, then to 100 ms.
    durations_.push_back(duration ? duration : header_.speed ? header_.speed : defaultDurationMs);
    // Sized to the layers known so far; frame 0's slots start empty and grow with each layer
    // chunk.
    cels_.emplace_back(layers_.size());
    hasCel_.emplace_back(layers_.size());
    for (uint32_t c = 0; c < count; ++c) {
        const uint32_t chunkSize = body.dword();
        const uint16_t type = body.word();
        // chunkSize includes the 6 header bytes, so it must be at least 6, and the rest must fit
        // in the frame.
        if (chunkSize < chunkHeaderBytes || chunkSize - chunkHeaderBytes > body.remaining())
            return malformed("chunk " + std::to_string(c + 1) + " claims " +
                             std::to_string(chunkSize) + " bytes, with " +
                             std::to_string(body.remaining() + chunkHeaderBytes) +
                             " left in the frame");
        // take() consumes exactly the chunk's bytes from body, so a chunk reader that reads less
        // does not shift the next chunk.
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
        // Later frames already have their cel slots sized, so a new layer here would have nowhere
        // to put its cels.
        if (frame != 0) return malformed("a layer chunk after the first frame");
        if (Outcome stop =
                fromError(layers_.read(chunk, header_.flags & layerOpacityValid, notes_)))
            return stop;
        // Two separate limits: the kept image layers, and all layer chunks including those left
        // out.
        if (int64_t(layers_.kept().size()) > limits_.maxLayers)
            return refused("too many layers: more than " + std::to_string(limits_.maxLayers));
        if (int64_t(layers_.size()) > limits_.maxLayerChunks)
            return refused("too many layers: more than " + std::to_string(limits_.maxLayerChunks) +
                           " with groups and layers left out");
        // Grows frame 0's slots so that a cel chunk following this layer can name it.
        cels_[0].resize(layers_.size());
        hasCel_[0].resize(layers_.size());
        return std::nullopt;
    }
    case celChunk:
        return readCel(frame, chunk);
    case paletteChunk:
        // Set before reading, so any old palette chunk after this one is ignored; old chunks
        // earlier in the file are applied and then overwritten.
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

// File layer l's cel goes to slot kept; layers without a kept index contribute nothing, and the
// size check guards frames with fewer slots than layers.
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

} // namespace platform::aseprite

namespace platform {

// The magic is stored little-endian at bytes 4 and 5: the low byte first, then the high byte.
bool looksLikeAseprite(std::span<const uint8_t> bytes) {
    return bytes.size() >= 6 && bytes[4] == (aseprite::fileMagic & 0xFF) &&
           bytes[5] == aseprite::fileMagic >> 8;
}

// Each call builds a fresh Reader, so nothing is carried from one file to the next.
AsepriteDecodeResult decodeAseprite(std::span<const uint8_t> bytes, const AsepriteLimits& limits) {
    return aseprite::Reader(bytes, limits).read();
}

} // namespace platform
