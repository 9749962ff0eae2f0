/*
 * Encodes an Animation as an animated GIF byte vector using giflib. encodeGif first validates the
 * size and builds one palette per frame with colorsOf, so a frame with too many colours is refused
 * before anything is written. It then opens a giflib writer that appends to a vector through
 * writeToVector and writes the screen descriptor and the loop extension. For each enlarged frame
 * it writes a control extension, followed by putFrame's image with that frame's own colour map.
 * Palette index 0 is the transparent colour in every frame, so opaque colours start at 1, and
 * Writer closes the giflib handle on every early return.
 */
#include "platform/gif/Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace platform {

namespace {

// giflib has no text for some codes.
std::string errorText(int code) {
    // GifErrorString can return null; the fallback keeps the numeric code in the message.
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

// Must match TransparentColor in putControl and the index putFrame writes for clear pixels.
constexpr int transparentIndex = 0;
// 255 opaque colours plus the transparent entry fill a 256-entry map, the most a GIF colour map
// holds.
constexpr size_t maxColors = 255;

// A frame's opaque colours (as 0xRRGGBB) mapped to palette indices from 1.
using ColorIndex = std::map<uint32_t, uint8_t>;

// Reads a BGRA pixel's colour as 0xRRGGBB, e.g. bytes 0x10 0x20 0x30 give 0x302010.
uint32_t rgbOf(const uint8_t* bgra) {
    return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
}

std::optional<ColorIndex> colorsOf(const Image& image) {
    ColorIndex colors;
    for (size_t i = 0; i < image.bytes().size(); i += 4) {
        const uint8_t* pixel = image.bytes().data() + i;
        // Fully clear pixels use the transparent index and need no palette entry; any other alpha
        // counts as opaque.
        if (pixel[3] == 0) continue;
        // Fails as soon as a 256th distinct colour is inserted, without scanning the rest of the
        // frame.
        if (colors.emplace(rgbOf(pixel), 0).second && colors.size() > maxColors)
            return std::nullopt;
    }
    // Indices follow ascending 0xRRGGBB order because the map is sorted; 255 colours end at index
    // 255, which still fits uint8_t.
    uint8_t next = 1;
    for (auto& entry : colors)
        entry.second = next++;
    return colors;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapDeleter>;

ColorMap makeColorMap(const ColorIndex& colors) {
    // e.g. 3 colours need 4 entries, giving 4; 255 colours need 256.
    int size = 2; // a power of two holding the transparent entry and every colour
    while (size < int(colors.size()) + 1)
        size *= 2;
    ColorMap map(GifMakeMapObject(size, nullptr));
    if (!map) return nullptr;
    // Zeroing leaves entry 0 and any padding entries no colour fills black.
    std::memset(map->Colors, 0, sizeof(GifColorType) * size_t(size));
    for (const auto& [rgb, index] : colors)
        map->Colors[index] = {GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)};
    return map;
}

// giflib output callback; UserData is the vector given to EGifOpen, and returning length reports
// every byte as written.
int writeToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct Writer {
    GifFileType* gif = nullptr;
    // Reached on encodeGif's error returns; the close result is ignored there because an error is
    // already being reported.
    ~Writer() {
        if (gif) EGifCloseFile(gif, nullptr);
    }
    bool close() {
        const bool ok = EGifCloseFile(gif, nullptr) == GIF_OK;
        // Cleared so the destructor does not close the handle a second time.
        gif = nullptr;
        return ok;
    }
};

bool putLoopForever(GifFileType* gif) {
    // Written after the 11-byte application identifier; the play count is little-endian.
    const GifByteType loop[3] = {1, 0, 0}; // sub-block 1, play count 0: forever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool putControl(GifFileType* gif, int durationMs) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND; // the next frame starts from clear
    control.UserInputFlag = false;
    // GIF delays are in hundredths of a second, at least 1: 125 ms gives 13 (130 ms), 4 ms rounds
    // to 0 and becomes 1, and 1234 ms gives 123.
    control.DelayTime = std::max(1, int(std::lround(durationMs / 10.0)));
    control.TransparentColor = transparentIndex;
    GifByteType bytes[4];
    const size_t length = EGifGCBToExtension(&control, bytes);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), bytes) == GIF_OK;
}

bool putFrame(GifFileType* gif, const Image& image, const ColorIndex& colors) {
    ColorMap map = makeColorMap(colors);
    // Each frame covers the whole screen from (0, 0), is not interlaced and carries its own colour
    // map.
    if (!map || EGifPutImageDesc(gif, 0, 0, int(image.width()), int(image.height()), false,
                                 map.get()) != GIF_OK)
        return false;
    std::vector<GifPixelType> row(size_t(image.width()));
    for (int64_t y = 0; y < image.height(); ++y) {
        const uint8_t* pixel = image.pixel(0, y);
        for (int64_t x = 0; x < image.width(); ++x, pixel += 4)
            row[size_t(x)] = pixel[3] == 0 ? transparentIndex : colors.at(rgbOf(pixel));
        if (EGifPutLine(gif, row.data(), int(row.size())) != GIF_OK) return false;
    }
    return true;
}

} // namespace

AnimationEncodeResult encodeGif(const Animation& animation, int scale) {
    if (auto problem = animationProblem(animation, scale)) return {{}, *problem};
    // GIF stores screen sides in 16 bits, so the enlarged size must fit 65535.
    if (animation.width() * scale > 65535 || animation.height() * scale > 65535)
        return {{}, "too large for GIF"};
    std::vector<ColorIndex> palettes;
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        auto colors = colorsOf(*animation.frames[i].image);
        if (!colors)
            return {{},
                    "frame " + std::to_string(i + 1) + " has more than 255 colours, " +
                        "more than a GIF frame can hold"};
        palettes.push_back(std::move(*colors));
    }
    std::vector<uint8_t> out;
    int error = 0;
    Writer writer{EGifOpen(&out, writeToVector, &error)};
    if (!writer.gif) return {{}, "cannot start a GIF: " + errorText(error)};
    // true makes giflib write GIF89a, the version the extensions below need.
    EGifSetGifVersion(writer.gif, true);
    const int width = int(animation.width() * scale), height = int(animation.height() * scale);
    // No global colour map: every frame carries its own.
    bool ok = EGifPutScreenDesc(writer.gif, width, height, 8, 0, nullptr) == GIF_OK &&
              putLoopForever(writer.gif);
    // Stops at the first failure, so `ok` stays false and writer.gif->Error holds that failure's
    // code.
    for (size_t i = 0; ok && i < animation.frames.size(); ++i) {
        const ImageRef image = enlargedImage(*animation.frames[i].image, scale);
        ok = putControl(writer.gif, animation.frames[i].durationMs) &&
             putFrame(writer.gif, *image, palettes[i]);
    }
    // The handle is still open here and is closed by Writer's destructor.
    if (!ok) return {{}, "cannot write the GIF: " + errorText(writer.gif->Error)};
    // Closing writes the trailer; only after it succeeds is `out` a complete file.
    if (!writer.close()) return {{}, "cannot finish the GIF"};
    return {std::move(out), {}};
}

} // namespace platform
