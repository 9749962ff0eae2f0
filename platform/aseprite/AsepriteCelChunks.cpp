/*
 * Reads one cel chunk of a frame into the Reader's per-frame, per-layer tables. readCel checks the
 * layer index and allows one cel per layer per frame, then links the cel, drops it, or hands image
 * cels to readImageCel. readImageCel counts inflated bytes against the limits and decodes raw or
 * zlib data. keepCel counts a whole stored canvas and places the cel. Each step returns an Outcome
 * from malformed or refused on failure, or an empty one when the chunk is accepted.
 */
#include "platform/aseprite/AsepriteFormat.h"
#include "platform/aseprite/AsepriteNotes.h"
#include "platform/aseprite/AsepriteReader.h"
#include "platform/zlib/Zlib.h"

// The reader's cel chunks: linked, raw and compressed image cels, and tilemap cels,
// which are left out.
namespace platform::aseprite {

Outcome Reader::readCel(size_t frame, ByteReader& chunk) {
    const uint16_t layer = chunk.word();
    const int16_t x = chunk.signedWord(), y = chunk.signedWord();
    const uint8_t opacity = chunk.byte();
    const uint16_t type = chunk.word();
    const int16_t zIndex = chunk.signedWord();
    chunk.skip(5);
    // Overrun reads give zeros, so a single check here covers every field read above.
    if (chunk.overran()) return malformed("cel chunk too short");
    const std::string where = "the cel of layer " + std::to_string(layer + 1);
    if (layer >= layers_.size())
        return malformed(where + ", but there are " + std::to_string(layers_.size()) + " layers");
    // The flag is set before the type is examined, so a second cel for the layer in this frame is
    // refused whatever kind the first was.
    if (hasCel_[frame][layer]) return malformed("two cels for layer " + std::to_string(layer + 1));
    hasCel_[frame][layer] = true;
    const LayerKind kind = layers_[layer].kind;
    if (kind == LayerKind::group) return malformed(where + ", a group");
    if (zIndex != 0) addNote(notes_, "cel z-indexes left out (layers composited in their order)");
    if (type == linkedCel) {
        const uint16_t source = chunk.word();
        if (chunk.overran()) return malformed(where + ": linked cel chunk too short");
        // The source must be an earlier frame with a cel on the same layer; frame index 3 linking
        // to 3 or 5 is refused.
        if (source >= frame || !hasCel_[source][layer])
            return malformed(where + " links to frame " + std::to_string(source + 1) +
                             ", which is not an earlier frame with a cel on that layer");
        // The linked cel takes the source cel's picture rather than decoding data of its own.
        cels_[frame][layer] = cels_[source][layer];
        return std::nullopt;
    }
    if (type == tilemapCel)
        return kind == LayerKind::tilemap ? Outcome()
                                          : malformed(where + ": a tilemap cel on an image layer");
    if (type != rawCel && type != compressedCel)
        return malformed(where + " has unknown type " + std::to_string(type));
    if (kind == LayerKind::tilemap) return malformed(where + ": an image cel on a tilemap layer");
    // Cels on reference layers are dropped once their type has been checked; their data is never
    // read.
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
    // With words for width and height, the product stays well within int64; for example, a 10x4
    // RGBA cel at 4 bytes a pixel is 160 bytes.
    const int64_t size = width * height * bytesPerPixel(ColorDepth(header_.depth));
    // Subtracting from the limit instead of adding to the running total keeps the comparison from
    // overflowing.
    if (size > limits_.maxInflatedBytes - inflatedBytes_)
        return refused("project too large: more than " + std::to_string(limits_.maxInflatedBytes) +
                       " bytes of cel pixels");
    inflatedBytes_ += size;
    // The rest of the chunk is the pixel data, raw or compressed.
    const std::span<const uint8_t> data = chunk.take(chunk.remaining());
    if (type == rawCel) {
        // Raw data must be exactly width × height × bytes per pixel, neither short nor with bytes
        // left over.
        if (int64_t(data.size()) != size)
            return malformed(where + " holds " + std::to_string(data.size()) + " bytes, not " +
                             std::to_string(size) + " for " + sizeText(width, height) + " pixels");
        return keepCel(frame, layer, {data, x, y, width, height, opacity});
    }
    // The buffer is sized from the cel's declared width and height; any error zlibInflate reports
    // is given together with that size.
    std::vector<uint8_t> inflated(static_cast<size_t>(size));
    if (auto error = zlibInflate(data, inflated))
        return malformed(where + " is not " + sizeText(width, height) + " pixels: " + *error);
    return keepCel(frame, layer, {inflated, x, y, width, height, opacity});
}

// Places a cel's pixels on the canvas, counting the picture against the limits.
Outcome Reader::keepCel(size_t frame, size_t layer, const StoredCel& cel) {
    // Each kept cel is counted as a whole canvas, because placeCel expands it to canvas size.
    const int64_t canvas = int64_t(header_.width) * header_.height;
    // The limit holds back frames × canvas pixels for the composite frames. For example, with a
    // 100x100 canvas, 10 frames reserve 100,000 pixels, so a limit of 200,000 leaves room for ten
    // cels.
    if (canvas > limits_.maxPixels - storedPixels_ - int64_t(header_.frames) * canvas)
        return refused("project too large: more than " + std::to_string(limits_.maxPixels) +
                       " pixels of cels and frames in all");
    storedPixels_ += canvas;
    const ColorDepth depth = ColorDepth(header_.depth);
    CelColours colours{depth, palette_, std::nullopt};
    // On a background layer in an indexed file no index is transparent, so every index must map to
    // a palette colour.
    if (depth == ColorDepth::indexed && !layers_[layer].background)
        colours.transparentIndex = header_.transparentIndex;
    PlacedCel placed = placeCel(cel, colours, header_.width, header_.height);
    if (!placed.error.empty())
        return malformed("the cel of layer " + std::to_string(layer + 1) + ": " + placed.error);
    // placeCel gives an empty picture when nothing of the cel shows, and that empty picture is
    // stored as it is.
    cels_[frame][layer] = std::move(placed.picture);
    return std::nullopt;
}

} // namespace platform::aseprite
