/*
 * Decodes a GIF held in memory into an Animation of full-canvas frames, reading through giflib's
 * callback interface. decodeFrames opens the bytes over a Source cursor, checks the logical screen
 * and makes a canvas of that size. readRecords then walks the records in order: an extension
 * updates the Decoder's pending control block, and an image is checked, read as indices in display
 * order, coloured, drawn onto the canvas, snapshotted as a frame, and disposed of. The Reader
 * closes the giflib handle on every return path, and decodeGifFirstFrame stops after one frame
 * through frameLimit.
 */
#include "platform/gif/Gif.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Png.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// giflib has no text for some codes.
std::string errorText(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

AnimationDecodeResult failure(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

struct Source {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// giflib's read callback copies at most what remains after the cursor, so it never reads past the
// span; a short count tells giflib the data ran out. Example: with 10 bytes, at=8 and length 4, it
// copies 2 and leaves at=10.
int readFromSpan(GifFileType* gif, GifByteType* data, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    const size_t n = std::min(size_t(length), source->bytes.size() - source->at);
    if (n > 0) std::memcpy(data, source->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

struct Reader {
    GifFileType* gif = nullptr;
    ~Reader() {
        if (gif) DGifCloseFile(gif, nullptr);
    }
    // Reads the last code giflib stored on the handle, so it is only meaningful once DGifOpen has
    // returned a handle.
    std::string error() const { return "corrupt GIF: " + errorText(gif->Error); }
};

// The state carried from record to record: the canvas, and the control
// extension that applies to the next image.
struct Decoder {
    GifFileType* gif = nullptr;
    BitmapContextRef canvas;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    Animation animation;
    std::string error;
    // SIZE_MAX means read every frame; decodeGifFirstFrame passes 1.
    size_t frameLimit = SIZE_MAX; // frames wanted; the rest of the file is not read
};

std::string checkScreen(const GifFileType* gif) {
    const int64_t w = gif->SWidth, h = gif->SHeight;
    // The product is taken in int64_t so a large screen cannot overflow int. For example,
    // 65535x65535 is about 4.3e9.
    if (w < 1 || h < 1 || w > pngMaxSide || h > pngMaxSide || w * h > pngMaxPixels)
        return "GIF too large or empty: " + std::to_string(w) + "x" + std::to_string(h);
    return {};
}

bool readExtension(Decoder& d) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(d.gif, &code, &block) != GIF_OK) return false;
    // A graphics control block is 4 bytes long and block[0] holds that length, so a block of any
    // other size leaves the pending control unchanged.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
        DGifExtensionToGCB(4, block + 1, &d.control);
    // The remaining sub-blocks of every extension, read or not, must be consumed so the next
    // record type is read from the right place.
    while (block)
        if (DGifGetExtensionNext(d.gif, &block) != GIF_OK) return false;
    return true;
}

// The image's colour indices in display order, whatever its interlacing.
bool readIndices(GifFileType* gif, std::vector<GifPixelType>& indices) {
    const GifImageDesc& desc = gif->Image;
    indices.assign(size_t(desc.Width) * size_t(desc.Height), 0);
    auto row = [&](int y) {
        return DGifGetLine(gif, &indices[size_t(y) * desc.Width], desc.Width);
    };
    if (!desc.Interlace) {
        for (int y = 0; y < desc.Height; ++y)
            if (row(y) != GIF_OK) return false;
        return true;
    }
    // Interlaced rows arrive in four passes: every 8th row from 0, every 8th from 4, every 4th
    // from 2, then every 2nd from 1. For a height of 5 the order is 0, 4, 2, 1, 3.
    constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < desc.Height; y += step[pass])
            if (row(y) != GIF_OK) return false;
    return true;
}

// The image's pixels in colour: transparent ones, and indices outside the colour
// map, clear, so drawing it over the canvas leaves the canvas there.
ImageRef colouredImage(const GifFileType* gif, const std::vector<GifPixelType>& indices,
                       int transparent) {
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    std::vector<uint8_t> bgra(indices.size() * 4, 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        const int index = indices[i];
        if (index == transparent || !map || index >= map->ColorCount) continue;
        const GifColorType c = map->Colors[index];
        uint8_t* out = bgra.data() + i * 4;
        out[0] = c.Blue, out[1] = c.Green, out[2] = c.Red, out[3] = 255;
    }
    return Image::make(desc.Width, desc.Height, std::move(bgra));
}

std::string checkFrame(const Decoder& d) {
    const GifImageDesc& desc = d.gif->Image;
    // The edges are summed in int64_t so a large Left plus Width cannot wrap.
    if (desc.Left < 0 || desc.Top < 0 || desc.Width < 1 || desc.Height < 1 ||
        int64_t(desc.Left) + desc.Width > d.gif->SWidth ||
        int64_t(desc.Top) + desc.Height > d.gif->SHeight)
        return "corrupt GIF: a frame reaches outside the picture";
    // The count includes the frame about to be read. The pixel limit uses the canvas size because
    // each stored frame is a whole-canvas snapshot. Both checks run before any pixels are read.
    const int64_t frames = int64_t(d.animation.frames.size()) + 1;
    if (frames > animationMaxFrames ||
        frames * d.canvas->width() * d.canvas->height() > animationMaxPixels)
        return "animation too large: over " + std::to_string(frames - 1) + " frames of " +
               std::to_string(d.canvas->width()) + "x" + std::to_string(d.canvas->height()) +
               " (limit " + std::to_string(animationMaxPixels) + " pixels in all frames together)";
    return {};
}

bool readImage(Decoder& d) {
    if (DGifGetImageDesc(d.gif) != GIF_OK) return false;
    if (!(d.error = checkFrame(d)).empty()) return false;
    std::vector<GifPixelType> indices;
    if (!readIndices(d.gif, indices)) return false;
    const ImageRef image = colouredImage(d.gif, indices, d.control.TransparentColor);
    if (!image) return false;
    const GifImageDesc& desc = d.gif->Image;
    const Rect rect{double(desc.Left), double(desc.Top), double(desc.Width), double(desc.Height)};
    // For DISPOSE_PREVIOUS the canvas is saved before drawing, so it can be put back once this
    // frame is stored.
    const ImageRef before =
        d.control.DisposalMode == DISPOSE_PREVIOUS ? d.canvas->makeImage() : nullptr;
    d.canvas->drawImage(*image, rect);
    // A delay past what an animation holds is held to it, as the APNG reader does.
    d.animation.frames.push_back(
        {d.canvas->makeImage(), std::min(d.control.DelayTime * 10, animationMaxDurationMs)});
    // Disposal happens after the snapshot, so it shapes only the frames that follow.
    if (d.control.DisposalMode == DISPOSE_BACKGROUND)
        d.canvas->clearRect(rect);
    else if (before)
        d.canvas->copyPixels(*before, 0, 0);
    // A control extension applies to the one image after it.
    d.control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    return true;
}

bool readRecords(Decoder& d) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // The limit is checked before the next record type is read, so with a limit of 1 nothing
        // after the first image is read.
        if (d.animation.frames.size() >= d.frameLimit) return true;
        if (DGifGetRecordType(d.gif, &type) != GIF_OK) return false;
        if (type == TERMINATE_RECORD_TYPE) return true;
        if (type == IMAGE_DESC_RECORD_TYPE && !readImage(d)) return false;
        if (type == EXTENSION_RECORD_TYPE && !readExtension(d)) return false;
    }
}

AnimationDecodeResult decodeFrames(std::span<const uint8_t> bytes, size_t frameLimit) {
    Source source{bytes};
    int error = 0;
    Reader reader{DGifOpen(&source, readFromSpan, &error)};
    if (!reader.gif) {
        if (error == D_GIF_ERR_NOT_GIF_FILE) return failure("not a GIF file");
        return failure("corrupt GIF: " + errorText(error));
    }
    if (auto problem = checkScreen(reader.gif); !problem.empty()) return failure(problem);
    Decoder d;
    d.gif = reader.gif;
    d.frameLimit = frameLimit;
    d.canvas = BitmapContext::make(reader.gif->SWidth, reader.gif->SHeight);
    if (!d.canvas) return failure("out of memory");
    // Check failures set d.error. giflib failures leave it empty, so the message then comes from
    // the handle's error code.
    if (!readRecords(d)) return failure(d.error.empty() ? reader.error() : d.error);
    // A file that terminates before any image is refused.
    if (d.animation.frames.empty()) return failure("corrupt GIF: no frames");
    return {std::move(d.animation), {}};
}

} // namespace

AnimationDecodeResult decodeGif(std::span<const uint8_t> bytes) {
    return decodeFrames(bytes, SIZE_MAX);
}

AnimationDecodeResult decodeGifFirstFrame(std::span<const uint8_t> bytes) {
    return decodeFrames(bytes, 1);
}

} // namespace platform
