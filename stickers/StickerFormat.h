#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dotloom::stickers {

// The file formats stickers travel in. A still and an animated file of the same
// family are different formats, since the messengers treat them differently.
enum class StickerFormat { png, apng, gif, webp, animatedWebp, webm };

// A person's name for the format: "PNG", "animated PNG", "GIF", "WebP",
// "animated WebP", "WebM".
std::string_view formatName(StickerFormat format);

// The file name extension the format is written with: ".png" for PNG and APNG.
std::string_view formatExtension(StickerFormat format);

bool isAnimatedFormat(StickerFormat format);

// The format a file named `fileName` holds for a still or an animated sticker,
// by its extension (".apng" is accepted for animated PNG); absent for others.
std::optional<StickerFormat> formatForFileName(std::string_view fileName, bool animated);

// What a file's first bytes say it is (an animated PNG has its animation chunk
// before the pixels; an animated WebP its animation flag); absent when none of
// the formats.
std::optional<StickerFormat> sniffFormat(std::span<const uint8_t> bytes);

} // namespace dotloom::stickers
