#pragma once

#include "stickers/StickerEncoder.h"
#include "stickers/StickerRules.h"

#include <span>
#include <string>
#include <vector>

// One sticker for one messenger: the format checked against the target's, the
// timing checked, the sprite fitted, the file written within the byte limit.
namespace dotloom::stickers {

struct FormatChoice {
    std::optional<StickerFormat> format;
    std::string error;
};

// The format `fileName`'s extension asks for, if the target takes it for a still
// (one frame) or an animated sticker.
FormatChoice chooseFormat(const StickerRules& rules, std::string_view fileName, bool animated);

// Why the frames' timing breaks the target's animation rules (or the target takes
// no animations), or absent.
std::optional<std::string> timingProblem(const platform::Animation& sprite,
                                         const StickerRules& rules);

// A byte limit broken, in words: "600000 bytes, over telegram's limit of 512 KB
// (512000 bytes)".
std::string overLimitMessage(size_t bytes, std::string_view target, const ByteLimit& limit);

struct StickerFile {
    std::vector<uint8_t> bytes;
    StickerFormat format = StickerFormat::png;
    int64_t width = 0, height = 0;
    bool animated = false;
    bool strongest = false; // the standard settings were over the limit
    std::string error;      // empty on success
};

// Encodes `picture` in `format`, retrying with the strongest settings when the
// file is over `limit`, and refusing (naming the size and the limit) when it
// still is.
StickerFile encodeWithinLimit(const platform::Animation& picture, StickerFormat format,
                              const ByteLimit& limit, std::string_view target,
                              const StickerEncoder& encoder);

// The sticker of `sprite` (one frame: a still) for `rules`' target in `format`.
StickerFile makeSticker(const platform::Animation& sprite, const StickerRules& rules,
                        StickerFormat format, const StickerEncoder& encoder);

} // namespace dotloom::stickers
