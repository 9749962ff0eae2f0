/*
 * Reads a sticker file's format, size, frame count and timing. It first sniffs the header, then
 * either walks the PNG structure or fully decodes GIF, WebP or WebM through the platform decoders.
 * Decoded animations are summarised by one shared helper, and WebP adds its loop flag. WebM can
 * also report a video it cannot decode, by its codec, so later checks can name that codec.
 */
#include "platform/animation/Apng.h"
#include "platform/gif/Gif.h"
#include "platform/webm/Webm.h"
#include "platform/webp/Webp.h"
#include "stickers/HeaderProbe.h"
#include "stickers/native/NativeStickerCodecs.h"

#include <algorithm>

namespace dotloom::stickers {

namespace {

// Sums the frame durations and keeps the shortest one. For example, frames of 100, 250 and 40 ms
// give durationMs 390 and shortestFrameMs 40. The shortest starts at INT64_MAX so the first frame
// always replaces it, and it is 0 when there are no frames.
StickerFileInfo infoOf(StickerFormat format, const platform::Animation& animation) {
    StickerFileInfo info;
    info.format = format;
    info.width = animation.width();
    info.height = animation.height();
    info.frames = animation.frames.size();
    info.shortestFrameMs = animation.frames.empty() ? 0 : INT64_MAX;
    for (const platform::AnimationFrame& frame : animation.frames) {
        info.durationMs += frame.durationMs;
        info.shortestFrameMs = std::min<int64_t>(info.shortestFrameMs, frame.durationMs);
    }
    return info;
}

ProbeResult fromAnimation(StickerFormat format, const platform::AnimationDecodeResult& decoded) {
    // A failed decode passes the decoder's own error through unchanged.
    if (!decoded.animation) return {std::nullopt, decoded.error};
    return {infoOf(format, *decoded.animation), {}};
}

ProbeResult probeWebp(std::span<const uint8_t> bytes) {
    const platform::WebpDecodeResult decoded = platform::decodeWebp(bytes);
    if (!decoded.animation) return {std::nullopt, decoded.error};
    StickerFileInfo info = infoOf(
        decoded.animated ? StickerFormat::animatedWebp : StickerFormat::webp, *decoded.animation);
    // In WebP a loop count of 0 means play forever, and any other count means the animation stops.
    info.loopsForever = decoded.loopCount == 0;
    return {info, {}};
}

ProbeResult probeWebm(std::span<const uint8_t> bytes) {
    const platform::WebmDecodeResult decoded = platform::decodeWebm(bytes);
    StickerFileInfo info;
    // A decoded file is summarised from its frames. A file that failed to decode is an error only
    // when its codec is unknown or is VP9, which this decoder is expected to read.
    if (decoded.animation)
        info = infoOf(StickerFormat::webm, *decoded.animation);
    else if (decoded.codec.empty() || decoded.codec == "V_VP9")
        return {std::nullopt, decoded.error};
    // A video in another codec: known as such, its pictures unread.
    info.format = StickerFormat::webm;
    info.codec = decoded.codec;
    info.hasAlpha = decoded.hasAlpha;
    info.hasAudio = decoded.hasAudio;
    // When the pictures were decoded, the container's duration replaces the sum of the frames; for
    // an undecoded codec the duration is left at 0.
    if (decoded.animation) info.durationMs = decoded.durationMs;
    return {info, {}};
}

} // namespace

ProbeResult NativeStickerProbe::probe(std::span<const uint8_t> bytes) const {
    // The format comes from the leading bytes alone, so a file named .webp that holds PNG is still
    // probed as PNG.
    const std::optional<StickerFormat> format = sniffFormat(bytes);
    if (!format) return {std::nullopt, "not a PNG, GIF, WebP or WebM file"};
    switch (*format) {
    case StickerFormat::png:
    case StickerFormat::apng:
        // Both PNG kinds are read by walking chunks, without decoding pixels.
        return probePngFile(*format, bytes);
    case StickerFormat::gif:
        return fromAnimation(StickerFormat::gif, platform::decodeGif(bytes));
    case StickerFormat::webp:
    case StickerFormat::animatedWebp:
        return probeWebp(bytes);
    case StickerFormat::webm:
        return probeWebm(bytes);
    }
    // Reached only for a value outside the enumerators the switch names.
    return {std::nullopt, "unknown format"};
}

} // namespace dotloom::stickers
