/*
 * Chooses per sticker format who writes the file: WebP, animated WebP and GIF go to the page_
 * callback, animated PNG and PNG to the module's own encoders, and WebM to neither. encode applies
 * canWrite's rule before dispatching, after first rejecting a picture with no frames or no first
 * image.
 */
#include "hosts/web/studio/PageStickerEncoder.h"

#include "platform/animation/Apng.h"
#include "platform/graphics/Png.h"

namespace dotloom {

using stickers::StickerFormat;

namespace {

bool writtenByPage(StickerFormat format) {
    return format == StickerFormat::webp || format == StickerFormat::animatedWebp ||
           format == StickerFormat::gif;
}

} // namespace

bool PageStickerEncoder::canWrite(StickerFormat format) const {
    // The page's formats are writable only when a callback was supplied; every other format but
    // WebM always is.
    if (writtenByPage(format)) return bool(page_);
    return format != StickerFormat::webm;
}

// The module's PNG writer has one setting; the page's WebP encoder has a slower,
// smaller lossless mode.
bool PageStickerEncoder::hasStrongerSettings(StickerFormat format) const {
    return format == StickerFormat::webp || format == StickerFormat::animatedWebp;
}

platform::AnimationEncodeResult PageStickerEncoder::encode(StickerFormat format,
                                                           const platform::Animation& picture,
                                                           stickers::EncodeEffort effort) const {
    if (picture.frames.empty() || !picture.frames.front().image) return {{}, "no picture"};
    if (!canWrite(format))
        return {{}, std::string(stickers::formatName(format)) + " files cannot be written here"};
    if (writtenByPage(format)) return page_(format, picture, effort);
    if (format == StickerFormat::apng) return platform::encodeApng(picture);
    // A still PNG comes from the first frame alone; any later frames are dropped.
    auto png = platform::encodePng(*picture.frames.front().image);
    if (!png) return {{}, "the PNG encoder failed"};
    return {std::move(*png), {}};
}

} // namespace dotloom
