/*
 * Turns a sticker picture into the bytes of one sticker format by passing it to the matching
 * platform encoder, and picks heavier compression settings when the strongest effort is asked for.
 * The still formats, PNG and WebP, take only the first frame, while the animated formats take the
 * whole animation. GIF ignores the effort and is encoded the same way every time.
 */
#include "platform/animation/Apng.h"
#include "platform/gif/Gif.h"
#include "platform/png_spng/CompactPng.h"
#include "platform/webm/Webm.h"
#include "platform/webp/Webp.h"
#include "stickers/native/NativeStickerCodecs.h"

namespace dotloom::stickers {

namespace {

using platform::AnimationEncodeResult;

// The strongest effort uses the compact PNG encoder and any other effort uses the plain one. An
// empty optional from either encoder becomes an error result with no bytes.
AnimationEncodeResult stillPng(const platform::Image& image, EncodeEffort effort) {
    const auto bytes = effort == EncodeEffort::strongest ? platform::encodeCompactPng(image)
                                                         : platform::encodePng(image);
    if (!bytes) return {{}, "the PNG encoder failed"};
    return {*bytes, {}};
}

} // namespace

// Every format is accepted, so callers never need a fallback encoder here.
bool NativeStickerEncoder::canWrite(StickerFormat) const {
    return true;
}

// GIF is a palette already, with one way of compressing.
bool NativeStickerEncoder::hasStrongerSettings(StickerFormat format) const {
    // Only GIF answers false, matching encode, which ignores the effort for GIF.
    return format != StickerFormat::gif;
}

AnimationEncodeResult NativeStickerEncoder::encode(StickerFormat format,
                                                   const platform::Animation& picture,
                                                   EncodeEffort effort) const {
    // An empty animation, or a first frame with no image, is refused before any encoder runs, so
    // the dereference of the first frame below is always valid.
    if (picture.frames.empty() || !picture.frames.front().image) return {{}, "no picture"};
    const bool strongest = effort == EncodeEffort::strongest;
    // The still formats read only this frame, so any later frames of a moving picture are dropped
    // for png and webp.
    const platform::Image& first = *picture.frames.front().image;
    switch (format) {
    case StickerFormat::png:
        return stillPng(first, effort);
    case StickerFormat::apng:
        // At the strongest effort each APNG frame goes through the compact RGBA PNG encoder;
        // otherwise the default APNG encoding is used.
        return strongest ? platform::encodeApng(picture, 1, platform::encodeCompactRgbaPng)
                         : platform::encodeApng(picture);
    case StickerFormat::gif:
        return platform::encodeGif(picture);
    case StickerFormat::webp:
        return platform::encodeWebp(first, strongest ? platform::WebpEffort::strongest
                                                     : platform::WebpEffort::standard);
    case StickerFormat::animatedWebp:
        return platform::encodeAnimatedWebp(picture, strongest ? platform::WebpEffort::strongest
                                                               : platform::WebpEffort::standard);
    case StickerFormat::webm:
        // Lossless first: a lossy file softens the pixel edges a little.
        return platform::encodeWebm(picture, strongest ? platform::WebmQuality::high
                                                       : platform::WebmQuality::lossless);
    }
    // Reached only for a value outside the enumerators the switch names.
    return {{}, "unknown format"};
}

} // namespace dotloom::stickers
