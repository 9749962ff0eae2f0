/*
 * Encodes images as lossless WebP with libwebp, either as a still through WebPEncode or as an
 * endlessly looping animation through WebPAnimEncoder. Both paths use losslessConfig for the
 * preset and exact colour, and pictureOf to import BGRA rows into an owned WebPPicture. Each path
 * checks the picture's sides against WEBP_MAX_DIMENSION first. The encoded bytes are copied into
 * the result, and libwebp's own buffers are released before returning.
 */
#include "platform/webp/Webp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace platform {

namespace {

// libwebp's lossless presets run from 0 (fast) to 9 (smallest). Pixel art is flat
// colour, so even the fast end compresses it well. Level 9 tries every method: on a
// busy 512 x 512 picture it takes seven times as long as 8 for a few percent.
int presetLevel(WebpEffort effort) {
    return effort == WebpEffort::strongest ? 8 : 3;
}

bool losslessConfig(WebPConfig& config, WebpEffort effort) {
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, presetLevel(effort)))
        return false;
    config.exact = 1; // keep the colour under clear pixels as it is
    // The preset and the exact flag are validated together, so a bad combination fails here
    // instead of during encoding.
    return WebPValidateConfig(&config) != 0;
}

struct PictureDeleter {
    // Frees the buffers libwebp allocated inside the picture, then the struct that pictureOf
    // allocated.
    void operator()(WebPPicture* picture) const {
        WebPPictureFree(picture);
        delete picture;
    }
};
using Picture = std::unique_ptr<WebPPicture, PictureDeleter>;

Picture pictureOf(const Image& image) {
    Picture picture(new WebPPicture);
    if (!WebPPictureInit(picture.get())) return nullptr;
    // ARGB storage is the form the lossless encoder works on, so the imported pixels are kept as
    // given.
    picture->use_argb = 1;
    picture->width = int(image.width());
    picture->height = int(image.height());
    // The import steps through rows by bytesPerRow, so padded rows are read correctly. Callers
    // report a null result as out of memory.
    if (!WebPPictureImportBGRA(picture.get(), image.bytes().data(), int(image.bytesPerRow())))
        return nullptr;
    return picture;
}

bool fitsWebp(const Image& image) {
    return image.width() <= WEBP_MAX_DIMENSION && image.height() <= WEBP_MAX_DIMENSION;
}

std::string tooLarge(const Image& image) {
    return "picture too large for WebP: " + std::to_string(image.width()) + "x" +
           std::to_string(image.height()) + " (limit " + std::to_string(WEBP_MAX_DIMENSION) +
           " on a side)";
}

struct AnimEncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

} // namespace

AnimationEncodeResult encodeWebp(const Image& image, WebpEffort effort) {
    if (!fitsWebp(image)) return {{}, tooLarge(image)};
    WebPConfig config;
    if (!losslessConfig(config, effort)) return {{}, "the WebP encoder could not be set up"};
    Picture picture = pictureOf(image);
    if (!picture) return {{}, "out of memory"};
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    // Output goes to an in-memory writer. Its buffer is copied into the result and then cleared on
    // both success and failure.
    picture->writer = WebPMemoryWrite;
    picture->custom_ptr = &writer;
    const bool encoded = WebPEncode(&config, picture.get()) != 0;
    AnimationEncodeResult result;
    if (encoded)
        result.bytes.assign(writer.mem, writer.mem + writer.size);
    else
        result.error =
            "the WebP encoder failed (error " + std::to_string(picture->error_code) + ")";
    WebPMemoryWriterClear(&writer);
    return result;
}

AnimationEncodeResult encodeAnimatedWebp(const Animation& animation, WebpEffort effort) {
    // The general frame checks run first. Only the first frame's size is checked against WebP's
    // limit, and that size becomes the canvas.
    if (auto problem = animationProblem(animation, 1)) return {{}, *problem};
    const Image& first = *animation.frames.front().image;
    if (!fitsWebp(first)) return {{}, tooLarge(first)};
    // Zero-length frames are refused with their 1-based number, as in "frame 2 has no duration".
    for (size_t i = 0; i < animation.frames.size(); ++i)
        if (animation.frames[i].durationMs < 1)
            return {{}, "frame " + std::to_string(i + 1) + " has no duration"};
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !losslessConfig(config, effort))
        return {{}, "the WebP encoder could not be set up"};
    // A loop count of 0 tells libwebp to repeat forever.
    options.anim_params.loop_count = 0;
    // Only the strongest effort asks the encoder to spend extra time minimising the output.
    options.minimize_size = effort == WebpEffort::strongest;
    std::unique_ptr<WebPAnimEncoder, AnimEncoderDeleter> encoder(
        WebPAnimEncoderNew(int(first.width()), int(first.height()), &options));
    if (!encoder) return {{}, "out of memory"};
    int timestamp = 0;
    for (const AnimationFrame& frame : animation.frames) {
        Picture picture = pictureOf(*frame.image);
        if (!picture) return {{}, "out of memory"};
        // Each frame is added at its start time, the sum of the durations before it: durations of
        // 100 and 150 add frames at 0 and 100, and the closing call comes at 250.
        if (!WebPAnimEncoderAdd(encoder.get(), picture.get(), timestamp, &config))
            return {{},
                    std::string("the WebP encoder failed: ") +
                        WebPAnimEncoderGetError(encoder.get())};
        timestamp += frame.durationMs;
    }
    // A last call without a picture closes the final frame at its end time.
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &data))
        return {{},
                std::string("the WebP encoder failed: ") + WebPAnimEncoderGetError(encoder.get())};
    // The assembled bytes are copied out before WebPDataClear frees libwebp's buffer.
    AnimationEncodeResult result{{data.bytes, data.bytes + data.size}, {}};
    WebPDataClear(&data);
    return result;
}

} // namespace platform
