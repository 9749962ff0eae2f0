/*
 * Decodes a WebP still or animation with libwebp into an Animation of full-canvas BGRA frames.
 * decodeWebp first checks the signature with WebPGetFeatures. sizeProblem then reads the canvas
 * size and frame count through the demuxer and refuses oversized input before WebPAnimDecoderNew
 * allocates a canvas. decodeFrames pulls each composed frame and turns end timestamps into
 * durations. An allocation failure anywhere after the signature check becomes an "out of memory"
 * result.
 */
#include "platform/graphics/Png.h"
#include "platform/webp/Webp.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <new>

namespace platform {

namespace {

struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
using AnimDecoder = std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter>;

WebpDecodeResult failure(std::string reason) {
    WebpDecodeResult result;
    result.error = std::move(reason);
    return result;
}

struct DemuxerDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// The canvas and frame count, read from the headers alone, are checked before the
// decoder allocates its canvas.
std::optional<std::string> sizeProblem(const WebPData& data) {
    // The demuxer reads only the container headers here and is released on every return.
    std::unique_ptr<WebPDemuxer, DemuxerDeleter> demuxer(WebPDemux(&data));
    if (!demuxer) return "corrupt WebP file";
    const int64_t width = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH);
    const int64_t height = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT);
    const int64_t frames = WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT);
    // A file that parses but holds no frames is refused before a decoder is made.
    if (frames < 1) return "WebP file without frames";
    if (frames > animationMaxFrames)
        return std::to_string(frames) + " frames (limit " + std::to_string(animationMaxFrames) +
               ")";
    // The side checks come first, so the product is only formed once both sides are bounded. For
    // example, 10 frames of 1000 × 1000 count as 10,000,000 pixels against animationMaxPixels.
    if (width > pngMaxSide || height > pngMaxSide || frames * width * height > animationMaxPixels)
        return "WebP too large: " + std::to_string(frames) + " frames of " + std::to_string(width) +
               "x" + std::to_string(height) + " (limit " + std::to_string(animationMaxPixels) +
               " pixels in all frames together)";
    return std::nullopt;
}

WebpDecodeResult decodeFrames(WebPAnimDecoder* decoder, const WebPAnimInfo& info, bool animated) {
    WebpDecodeResult result;
    result.animated = animated;
    result.loopCount = int(info.loop_count);
    Animation animation;
    // Each frame from the decoder is the whole canvas, at four bytes per pixel.
    const size_t frameBytes = size_t(info.canvas_width) * info.canvas_height * 4;
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp))
            return failure("corrupt WebP frame " + std::to_string(animation.frames.size() + 1));
        // Copied because libwebp reuses its frame buffer on the next GetNext call.
        std::vector<uint8_t> copy(pixels, pixels + frameBytes);
        ImageRef image = Image::make(info.canvas_width, info.canvas_height, std::move(copy));
        // The decoder gives each frame's end time, so the duration is the gap from the previous
        // end: ends at 100 and 250 give durations of 100 and 150. A still keeps duration 0.
        animation.frames.push_back({std::move(image), animated ? timestamp - previous : 0});
        previous = timestamp;
    }
    // Fewer frames than the header promised means the data ran out.
    if (animation.frames.size() != info.frame_count) return failure("truncated WebP file");
    result.animation = std::move(animation);
    return result;
}

} // namespace

WebpDecodeResult decodeWebp(std::span<const uint8_t> bytes) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        return failure("not a WebP file");
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return failure("the WebP decoder failed");
    options.color_mode = MODE_BGRA; // straight alpha, the image's byte order
    options.use_threads = 0;
    // Allocation failure in the checks, the decoder or the frame copies becomes an error result
    // instead of an exception.
    try {
        if (auto problem = sizeProblem(data)) return failure(*problem);
        AnimDecoder decoder(WebPAnimDecoderNew(&data, &options));
        if (!decoder) return failure("corrupt WebP file");
        WebPAnimInfo info;
        if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return failure("corrupt WebP file");
        // Whether the file is animated comes from its features, not from the frame count.
        return decodeFrames(decoder.get(), info, features.has_animation != 0);
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    }
}

} // namespace platform
