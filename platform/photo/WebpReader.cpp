/*
 * Reads a WebP's header first to refuse bad or oversized files before any pixels are decoded. It
 * then decodes a still image directly or an animation's first composed frame, and reads the EXIF
 * orientation with the demuxer as a separate pass over the same bytes.
 */
#include "platform/photo/ExifOrientation.h"
#include "platform/photo/PhotoFormats.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <vector>

namespace platform::photo {

namespace {

std::string statusText(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "truncated WebP file";
    case VP8_STATUS_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "WebP feature not supported";
    default:
        return "corrupt WebP data";
    }
}

// These deleters free the demuxer and the animation decoder on every return path.
struct DemuxDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

int orientationOf(const WebPData& data) {
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&data));
    // The format flags say whether any EXIF chunk exists; without one, or when the bytes do not
    // demux, the orientation is 1.
    if (!demuxer || !(WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)) return 1;
    WebPChunkIterator chunk;
    int orientation = 1;
    // The chunk index counts from 1, so this is the first EXIF chunk; the iterator is released
    // either way.
    if (WebPDemuxGetChunk(demuxer.get(), "EXIF", 1, &chunk))
        orientation = exifOrientation({chunk.chunk.bytes, chunk.chunk.size});
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

// An animation's first frame, as the canvas shows it.
PhotoDecodeResult firstFrame(const WebPData& data) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return {nullptr, "WebP decoder not available"};
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
        return {nullptr, "corrupt WebP animation"};
    // The canvas size, not the frame's, is what gets allocated, so it is the one checked.
    if (auto problem = sizeProblem("WebP", info.canvas_width, info.canvas_height); !problem.empty())
        return {nullptr, problem};
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    // The canvas belongs to the decoder and is freed with it, so its bytes are copied before
    // returning.
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
        return {nullptr, "corrupt WebP animation: its first frame cannot be read"};
    const size_t size = size_t(info.canvas_width) * info.canvas_height * 4;
    return {Image::make(info.canvas_width, info.canvas_height,
                        std::vector<uint8_t>(canvas, canvas + size)),
            {}};
}

PhotoDecodeResult still(std::span<const uint8_t> bytes, int width, int height) {
    // The buffer is sized from the header's width and height, and the decoder writes rows width *
    // 4 bytes apart into it.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!WebPDecodeBGRAInto(bytes.data(), bytes.size(), pixels.data(), pixels.size(), width * 4))
        return {nullptr, "corrupt WebP data"};
    return {Image::make(width, height, std::move(pixels)), {}};
}

} // namespace

StoredPhoto decodeWebp(std::span<const uint8_t> bytes) {
    WebPBitstreamFeatures features;
    if (const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
        status != VP8_STATUS_OK)
        return photoFailure(statusText(status));
    if (auto problem = sizeProblem("WebP", features.width, features.height); !problem.empty())
        return photoFailure(problem);
    const WebPData data{bytes.data(), bytes.size()};
    PhotoDecodeResult decoded =
        features.has_animation ? firstFrame(data) : still(bytes, features.width, features.height);
    // An empty reason is replaced so a failure always carries text.
    if (!decoded.image)
        return photoFailure(decoded.error.empty() ? "corrupt WebP data" : decoded.error);
    return {decoded, orientationOf(data)};
}

} // namespace platform::photo
