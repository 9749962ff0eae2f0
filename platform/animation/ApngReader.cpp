/*
 * Decodes animated PNG in three stages. parse walks the chunk list once, checking the header, the
 * animation control, sequence numbers and frame placement, and it gathers each frame's compressed
 * data. framePng wraps each frame as a standalone still PNG along with the shared palette and
 * transparency chunks. composite decodes those, draws them onto one canvas by their blend and
 * dispose operations, and takes a snapshot after each. A file with no acTL before its image data
 * goes whole to the still decoder.
 */
#include "platform/animation/Apng.h"
#include "platform/animation/PngChunks.h"
#include "platform/graphics/BitmapContext.h"

#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The values match the byte codes in the frame control chunk; parseFrameControl rejects any byte
// above the last value.
enum class Dispose : uint8_t { none, background, previous };
enum class Blend : uint8_t { source, over };

struct FrameControl {
    int64_t width = 0, height = 0, x = 0, y = 0;
    int durationMs = 0;
    Dispose dispose = Dispose::none;
    Blend blend = Blend::source;
    std::vector<uint8_t> data; // the frame's compressed data, all its chunks together
};

// Everything parsed from the chunks before any pixel is decoded.
struct Parsed {
    int64_t width = 0, height = 0;
    std::span<const uint8_t> header;
    std::vector<PngChunk> shared; // palette and transparency, needed by every frame
    bool animated = false;
    uint32_t frameCount = 0;
    std::vector<FrameControl> frames;
    std::string error;
};

AnimationDecodeResult failure(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

// The delay is numerator/denominator seconds, and a zero denominator is read as 100: 1/10 gives
// 100 ms, and 5/0 gives 50 ms. The result is rounded to whole milliseconds and capped at the
// duration limit.
int durationMs(uint16_t numerator, uint16_t denominator) {
    const double seconds = double(numerator) / (denominator == 0 ? 100 : denominator);
    return int(std::min<double>(std::lround(seconds * 1000), animationMaxDurationMs));
}

// Chunk layout: sequence number at 0, width 4, height 8, x 12, y 16, delay numerator 20,
// denominator 22, dispose 24, blend 25. The frame must have a size and lie wholly within the
// canvas.
std::string parseFrameControl(const Parsed& p, std::span<const uint8_t> d, FrameControl& f) {
    if (d.size() != 26) return "corrupt APNG: bad frame control chunk";
    f.width = readBigEndian32(d, 4);
    f.height = readBigEndian32(d, 8);
    f.x = readBigEndian32(d, 12);
    f.y = readBigEndian32(d, 16);
    f.durationMs = durationMs(readBigEndian16(d, 20), readBigEndian16(d, 22));
    if (d[24] > 2 || d[25] > 1) return "corrupt APNG: unknown dispose or blend operation";
    f.dispose = Dispose(d[24]);
    f.blend = Blend(d[25]);
    if (f.width < 1 || f.height < 1 || f.x + f.width > p.width || f.y + f.height > p.height)
        return "corrupt APNG: a frame reaches outside the picture";
    return {};
}

// Checks the sequence number at the start of an animation chunk.
bool nextInSequence(std::span<const uint8_t> data, uint32_t& sequence) {
    // fcTL and fdAT chunks share one counter, which must run 0, 1, 2 and so on with no gap or
    // repeat.
    if (data.size() < 4 || readBigEndian32(data, 0) != sequence) return false;
    ++sequence;
    return true;
}

// Requires the first chunk to be a 13-byte IHDR; width and height come from its first eight bytes
// and must fit the PNG side and pixel limits.
std::string checkHeader(Parsed& p, const std::vector<PngChunk>& chunks) {
    if (chunks.front().type != "IHDR" || chunks.front().data.size() != 13)
        return "corrupt PNG header";
    p.header = chunks.front().data;
    p.width = readBigEndian32(p.header, 0);
    p.height = readBigEndian32(p.header, 4);
    if (p.width < 1 || p.height < 1 || p.width > pngMaxSide || p.height > pngMaxSide ||
        p.width * p.height > pngMaxPixels)
        return "PNG too large or empty: " + std::to_string(p.width) + "x" +
               std::to_string(p.height) + " pixels";
    return {};
}

std::string checkAnimationControl(Parsed& p, std::span<const uint8_t> data) {
    // A second acTL is rejected, as is one of the wrong length.
    if (p.animated || data.size() != 8) return "corrupt APNG: bad animation control chunk";
    p.animated = true;
    p.frameCount = readBigEndian32(data, 0);
    if (p.frameCount < 1) return "corrupt APNG: no frames";
    // The budget counts canvas-size frames: 100 frames of 1024x1024 make 104857600 pixels, which
    // is over the limit.
    if (p.frameCount > animationMaxFrames ||
        int64_t(p.frameCount) * p.width * p.height > animationMaxPixels)
        return "animation too large: " + std::to_string(p.frameCount) + " frames of " +
               std::to_string(p.width) + "x" + std::to_string(p.height) + " (limit " +
               std::to_string(animationMaxPixels) + " pixels in all frames together)";
    return {};
}

// Walks the chunks once, collecting each frame's control and data. The default
// image counts as the first frame only when a frame control chunk precedes it.
Parsed parse(const std::vector<PngChunk>& chunks) {
    Parsed p;
    if ((p.error = checkHeader(p, chunks)).size()) return p;
    uint32_t sequence = 0;
    bool seenData = false;
    bool firstIsDefault = false; // the default image is the first frame
    for (size_t i = 1; i < chunks.size() && p.error.empty(); ++i) {
        const PngChunk& c = chunks[i];
        if (c.type == "acTL") {
            // An acTL after image data does not make the file animated, so it decodes as a still
            // PNG.
            if (seenData) continue; // too late to count: a still PNG
            p.error = checkAnimationControl(p, c.data);
        } else if (c.type == "fcTL" && p.animated) {
            if (!nextInSequence(c.data, sequence))
                p.error = "corrupt APNG: frames out of sequence";
            else if (p.frames.size() >= p.frameCount)
                p.error = "corrupt APNG: too many frames";
            else if ((p.error = parseFrameControl(p, c.data, p.frames.emplace_back())).empty() &&
                     !seenData) {
                const FrameControl& f = p.frames.back();
                firstIsDefault = true;
                if (f.x || f.y || f.width != p.width || f.height != p.height)
                    p.error = "corrupt APNG: the first frame must cover the picture";
            }
        } else if (c.type == "IDAT") {
            // IDAT chunks must be consecutive; any other chunk between two of them is rejected.
            if (seenData && !chunks[i - 1].type.starts_with("IDAT"))
                p.error = "corrupt PNG data: split image data";
            seenData = true;
            // IDAT bytes go to frame 1 only when the default image is a frame; otherwise an
            // animation skips the default image.
            if (firstIsDefault && p.frames.size() == 1)
                p.frames.back().data.insert(p.frames.back().data.end(), c.data.begin(),
                                            c.data.end());
        } else if (c.type == "fdAT" && p.animated) {
            if (!nextInSequence(c.data, sequence))
                p.error = "corrupt APNG: frames out of sequence";
            else if (p.frames.empty() || (p.frames.size() == 1 && firstIsDefault))
                p.error = "corrupt APNG: frame data before its frame control";
            else
                p.frames.back().data.insert(p.frames.back().data.end(), c.data.begin() + 4,
                                            c.data.end());
        } else if ((c.type == "PLTE" || c.type == "tRNS") && !seenData) {
            p.shared.push_back(c);
        }
    }
    // A file with no IDAT fails even when every fdAT frame is present, and the number of frames
    // must equal the count announced in acTL.
    if (p.error.empty() && !seenData) p.error = "corrupt PNG data: no image data";
    if (p.error.empty() && p.animated && p.frames.size() != p.frameCount)
        p.error = "corrupt APNG: " + std::to_string(p.frames.size()) + " frames, " +
                  std::to_string(p.frameCount) + " announced";
    return p;
}

// A still PNG holding one frame's data, for the platform's decoder.
std::vector<uint8_t> framePng(const Parsed& p, const FrameControl& f) {
    // Copies the canvas header and overwrites width and height (bytes 0 to 7, big-endian) with the
    // frame's size, keeping the rest of the pixel format.
    std::vector<uint8_t> header(p.header.begin(), p.header.end());
    for (int i = 0; i < 4; ++i) {
        header[size_t(i)] = uint8_t(f.width >> (24 - 8 * i));
        header[size_t(4 + i)] = uint8_t(f.height >> (24 - 8 * i));
    }
    std::vector<uint8_t> png;
    appendPngSignature(png);
    appendPngChunk(png, "IHDR", header);
    for (const PngChunk& chunk : p.shared)
        appendPngChunk(png, chunk.type.c_str(), chunk.data);
    appendPngChunk(png, "IDAT", f.data);
    appendPngChunk(png, "IEND", {});
    return png;
}

// Draws the frames in order on one canvas, taking a picture of it after each.
AnimationDecodeResult composite(const Parsed& p) {
    // One full-size canvas carries over from frame to frame; each snapshot is a separate image.
    const auto canvas = BitmapContext::make(p.width, p.height);
    if (!canvas) return failure("out of memory");
    Animation animation;
    for (size_t i = 0; i < p.frames.size(); ++i) {
        const FrameControl& f = p.frames[i];
        if (f.data.empty())
            return failure("corrupt APNG: frame " + std::to_string(i + 1) + " has no data");
        const PngDecodeResult decoded = decodePng(framePng(p, f));
        if (!decoded.image) return failure("frame " + std::to_string(i + 1) + ": " + decoded.error);
        // Dispose previous needs the canvas as it was before this frame, so it is saved before
        // drawing.
        const ImageRef before = f.dispose == Dispose::previous ? canvas->makeImage() : nullptr;
        const Rect rect{double(f.x), double(f.y), double(f.width), double(f.height)};
        // Blend source replaces the region, alpha included; blend over composites onto what is
        // already there.
        canvas->drawImage(*decoded.image, rect,
                          f.blend == Blend::source ? BitmapContext::BlendMode::copy
                                                   : BitmapContext::BlendMode::normal);
        animation.frames.push_back({canvas->makeImage(), f.durationMs});
        // On the first frame, dispose previous has nothing to restore, so it clears the region the
        // way background does.
        if (f.dispose == Dispose::background || (f.dispose == Dispose::previous && i == 0))
            canvas->clearRect(rect);
        else if (before)
            canvas->copyPixels(*before, 0, 0);
    }
    return {std::move(animation), {}};
}

} // namespace

AnimationDecodeResult decodeApng(std::span<const uint8_t> bytes) {
    const PngChunkList list = parsePngChunks(bytes);
    if (!list.error.empty()) return failure(list.error);
    const Parsed parsed = parse(list.chunks);
    if (!parsed.error.empty()) return failure(parsed.error);
    if (!parsed.animated) {
        PngDecodeResult still = decodePng(bytes);
        if (!still.image) return failure(still.error);
        return {Animation{{{still.image, 0}}}, {}};
    }
    return composite(parsed);
}

} // namespace platform
