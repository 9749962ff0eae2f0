/*
 * Recognises sticker file formats two ways, by the file name's extension and by the file's leading
 * bytes, and names each format for messages and file names. Sniffing splits still from animated
 * within a family: a PNG by walking its chunks for an animation chunk, a WebP by its extended
 * header's flag. GIF and WebM are taken by their leading bytes alone.
 */
#include "stickers/StickerFormat.h"

#include <algorithm>
#include <cstring>

namespace dotloom::stickers {

namespace {

// Returns the text from the last dot on, lowercased in ASCII only, or "" when there is no dot or
// the last dot sits in a folder name: "dir.v2/Sheet" gives "", and "a/Sheet.PNG" gives ".png".
std::string lowercaseExtension(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    const size_t slash = fileName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "";
    std::string extension(fileName.substr(dot));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return extension;
}

// Checks the length before comparing, so a short file fails to match instead of being read past
// its end.
bool startsWith(std::span<const uint8_t> bytes, std::string_view prefix, size_t at = 0) {
    return bytes.size() >= at + prefix.size() &&
           std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

uint32_t bigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
}

// Walks the chunks up to the first pixels: an animation chunk before them makes
// the file an animated PNG.
bool hasAnimationChunk(std::span<const uint8_t> bytes) {
    // Chunks start after the 8-byte signature. Each is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte checksum, hence the step of 12 plus the length.
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = bigEndian32(bytes, at);
        if (startsWith(bytes, "acTL", at + 4)) return true;
        // A length larger than the whole file ends the walk, so a damaged chunk cannot move `at`
        // far past the bytes.
        if (startsWith(bytes, "IDAT", at + 4) || length > bytes.size()) return false;
        at += 12 + size_t(length);
    }
    return false;
}

// The extended WebP header's flags say whether the file is animated.
bool isAnimatedWebp(std::span<const uint8_t> bytes) {
    return startsWith(bytes, "VP8X", 12) && bytes.size() > 20 && (bytes[20] & 0x02) != 0;
}

} // namespace

std::string_view formatName(StickerFormat format) {
    switch (format) {
    case StickerFormat::png:
        return "PNG";
    case StickerFormat::apng:
        return "animated PNG";
    case StickerFormat::gif:
        return "GIF";
    case StickerFormat::webp:
        return "WebP";
    case StickerFormat::animatedWebp:
        return "animated WebP";
    case StickerFormat::webm:
        return "WebM";
    }
    return "";
}

std::string_view formatExtension(StickerFormat format) {
    switch (format) {
    case StickerFormat::png:
    case StickerFormat::apng:
        return ".png";
    case StickerFormat::gif:
        return ".gif";
    case StickerFormat::webp:
    case StickerFormat::animatedWebp:
        return ".webp";
    case StickerFormat::webm:
        return ".webm";
    }
    return "";
}

bool isAnimatedFormat(StickerFormat format) {
    return format == StickerFormat::apng || format == StickerFormat::animatedWebp ||
           format == StickerFormat::webm;
}

// Only ".apng" depends on `animated`, and it is refused for a still. ".gif" and ".webm" give the
// same format either way.
std::optional<StickerFormat> formatForFileName(std::string_view fileName, bool animated) {
    const std::string extension = lowercaseExtension(fileName);
    if (extension == ".png") return animated ? StickerFormat::apng : StickerFormat::png;
    if (extension == ".apng" && animated) return StickerFormat::apng;
    if (extension == ".gif") return StickerFormat::gif;
    if (extension == ".webp") return animated ? StickerFormat::animatedWebp : StickerFormat::webp;
    if (extension == ".webm") return StickerFormat::webm;
    return std::nullopt;
}

std::optional<StickerFormat> sniffFormat(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return hasAnimationChunk(bytes) ? StickerFormat::apng : StickerFormat::png;
    if (startsWith(bytes, "GIF8")) return StickerFormat::gif;
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8))
        return isAnimatedWebp(bytes) ? StickerFormat::animatedWebp : StickerFormat::webp;
    if (startsWith(bytes, "\x1A\x45\xDF\xA3")) return StickerFormat::webm;
    return std::nullopt;
}

} // namespace dotloom::stickers
