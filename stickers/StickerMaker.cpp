/*
 * Turns a sprite into one sticker file for a target. chooseFormat checks the requested extension
 * against the target's formats. makeSticker checks frame timing, fits the frames with fitSticker
 * and hands the result to encodeWithinLimit. That function encodes once and retries at the
 * strongest effort when the file is over the byte limit. Failures come back as a sentence in the
 * result's error field.
 */
#include "stickers/StickerMaker.h"

#include "stickers/StickerCheck.h"
#include "stickers/StickerFitting.h"

#include <algorithm>
#include <cstdio>

namespace dotloom::stickers {

namespace {

bool contains(const std::vector<StickerFormat>& formats, StickerFormat format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Prints with %g, so 3500 ms reads "3.5 s" and 10000 ms reads "10 s".
std::string seconds(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", double(ms) / 1000);
    return text;
}

} // namespace

FormatChoice chooseFormat(const StickerRules& rules, std::string_view fileName, bool animated) {
    const std::string target(rawValue(rules.target));
    // This check comes before `rules.animation` is dereferenced below.
    if (animated && !rules.animation) return {std::nullopt, target + " takes no animated stickers"};
    const std::vector<StickerFormat>& allowed =
        animated ? rules.animation->formats : rules.stillFormats;
    const std::string kind = animated ? "animated" : "still";
    const std::optional<StickerFormat> format = formatForFileName(fileName, animated);
    // A format the target refuses gets the same message as an unknown extension, listing the
    // allowed extensions, e.g. "telegram takes still stickers as .png or .webp files".
    if (!format || !contains(allowed, *format))
        return {std::nullopt,
                target + " takes " + kind + " stickers as " + extensionsText(allowed) + " files"};
    return {format, {}};
}

std::optional<std::string> timingProblem(const platform::Animation& sprite,
                                         const StickerRules& stickerRules) {
    if (!stickerRules.animation)
        return std::string(rawValue(stickerRules.target)) + " takes no animated stickers";
    const AnimationRules& rules = *stickerRules.animation;
    const std::string target(rawValue(stickerRules.target));
    const int shortest = shortestFrameAllowedMs(rules);
    // When the frame-rate limit is what raised the shortest allowed frame above minFrameMs, the
    // message quotes the rate. Otherwise it quotes the milliseconds.
    const bool rateMinimum = rules.maxFramesPerSecond > 0 && shortest > rules.minFrameMs;
    int64_t total = 0;
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const int ms = sprite.frames[i].durationMs;
        // Stops at the first frame that is too short, numbering frames from 1.
        if (ms < shortest) {
            const std::string why =
                rateMinimum ? "at most " + std::to_string(rules.maxFramesPerSecond) +
                                  " frames a second (" + std::to_string(shortest) + " ms a frame)"
                            : "at least " + std::to_string(shortest) + " ms a frame";
            return "frame " + std::to_string(i + 1) + " lasts " + std::to_string(ms) + " ms; " +
                   target + " allows " + why;
        }
        total += ms;
    }
    // The total is summed in 64 bits, and a maxDurationMs of 0 skips this check.
    if (rules.maxDurationMs && total > rules.maxDurationMs)
        return "the animation lasts " + seconds(total) + "; " + target + " allows at most " +
               seconds(rules.maxDurationMs);
    return std::nullopt;
}

std::string overLimitMessage(size_t bytes, std::string_view target, const ByteLimit& limit) {
    return std::to_string(bytes) + " bytes, over " + std::string(target) + "'s limit of " +
           std::string(limit.text) + " (" + std::to_string(limit.bytes) + " bytes)";
}

StickerFile encodeWithinLimit(const platform::Animation& picture, StickerFormat format,
                              const ByteLimit& limit, std::string_view target,
                              const StickerEncoder& encoder) {
    StickerFile file;
    file.format = format;
    file.width = picture.width();
    file.height = picture.height();
    file.animated = picture.frames.size() > 1;
    if (!encoder.canWrite(format)) {
        file.error = std::string(formatName(format)) + " files cannot be written here";
        return file;
    }
    platform::AnimationEncodeResult result =
        encoder.encode(format, picture, EncodeEffort::standard);
    // The retry runs only when the standard encode succeeded, came out over the limit and the
    // encoder has stronger settings. An error from either pass is reported as the encoder gave it.
    if (result.error.empty() && int64_t(result.bytes.size()) > limit.bytes &&
        encoder.hasStrongerSettings(format)) {
        result = encoder.encode(format, picture, EncodeEffort::strongest);
        file.strongest = true;
    }
    if (!result.error.empty())
        file.error = result.error;
    else if (int64_t(result.bytes.size()) > limit.bytes)
        file.error = "the " + std::string(formatName(format)) + " file is " +
                     overLimitMessage(result.bytes.size(), target, limit) +
                     (file.strongest ? ", even at its strongest settings" : "");
    else
        file.bytes = std::move(result.bytes);
    return file;
}

StickerFile makeSticker(const platform::Animation& sprite, const StickerRules& rules,
                        StickerFormat format, const StickerEncoder& encoder) {
    // One frame means a still, which skips the timing rules and uses the still byte limit.
    const bool animated = sprite.frames.size() > 1;
    StickerFile refused;
    refused.format = format;
    if (animated) {
        if (auto problem = timingProblem(sprite, rules)) {
            refused.error = *problem;
            return refused;
        }
    }
    FitResult fitted = fitSticker(sprite, rules);
    if (!fitted.animation) {
        refused.error = fitted.error;
        return refused;
    }
    // A still's single frame is written with a duration of 0, whatever the sprite held.
    if (!animated) fitted.animation->frames.front().durationMs = 0;
    // For an animated sprite, `rules.animation` is present here, since timingProblem refuses
    // targets without it.
    const ByteLimit& limit = animated ? rules.animation->bytes : rules.stillBytes;
    return encodeWithinLimit(*fitted.animation, format, limit, rawValue(rules.target), encoder);
}

} // namespace dotloom::stickers
