/*
 * Picks a reader from a picture's leading bytes, never its name, and applies the reader's EXIF
 * orientation to a successful result; formats it recognises but does not read get a message naming
 * them. The shared size check lives here too.
 */
#include "platform/gif/Gif.h"
#include "platform/graphics/Png.h"
#include "platform/photo/Orientation.h"
#include "platform/photo/Photo.h"
#include "platform/photo/PhotoFormats.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

bool startsWith(std::span<const uint8_t> bytes, size_t at, std::string_view text) {
    // The length test comes first, so a short input fails rather than reading past its end.
    return bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + long(at),
                      [](char c, uint8_t b) { return uint8_t(c) == b; });
}

photo::StoredPhoto decodeGifPhoto(std::span<const uint8_t> bytes) {
    AnimationDecodeResult decoded = decodeGifFirstFrame(bytes);
    if (!decoded.animation) return photo::photoFailure(decoded.error);
    // No orientation is read from a GIF, so it is always 1.
    return {{decoded.animation->frames.front().image, {}}, 1};
}

// Formats people may try that are not read, named so the message can say which.
std::string unreadFormat(std::span<const uint8_t> bytes) {
    // These match the box type after a four-byte size field, as in the HEIC test's 00 00 00 18
    // followed by ftypheic.
    if (startsWith(bytes, 4, "ftypheic") || startsWith(bytes, 4, "ftypheix") ||
        startsWith(bytes, 4, "ftypmif1"))
        return "HEIC";
    if (startsWith(bytes, 4, "ftypavif")) return "AVIF";
    if (startsWith(bytes, 0, "BM")) return "BMP";
    if (startsWith(bytes, 0, "II*") || startsWith(bytes, 0, "MM\0*")) return "TIFF";
    return {};
}

} // namespace

PhotoDecodeResult decodePhoto(std::span<const uint8_t> bytes) {
    photo::StoredPhoto stored;
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n"))
        stored = photo::decodePngPhoto(bytes);
    else if (startsWith(bytes, 0, "\xFF\xD8\xFF"))
        stored = photo::decodeJpeg(bytes);
    else if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP"))
        stored = photo::decodeWebp(bytes);
    else if (startsWith(bytes, 0, "GIF87a") || startsWith(bytes, 0, "GIF89a"))
        stored = decodeGifPhoto(bytes);
    else if (const std::string format = unreadFormat(bytes); !format.empty())
        return {nullptr, format + " pictures are not read: use PNG, JPEG, WebP or GIF"};
    else
        return {nullptr, "not a PNG, JPEG, WebP or GIF picture"};
    // A failed reader's reason is returned as it is, without the orientation step.
    if (!stored.decoded.image) return stored.decoded;
    return {orientedImage(stored.decoded.image, stored.orientation), {}};
}

namespace photo {

std::string sizeProblem(const std::string& format, int64_t width, int64_t height) {
    // The sides are checked before multiplying, so the product cannot overflow; zero or negative
    // sides are refused too. 20000 x 20000 fails on the side limit.
    if (width >= 1 && height >= 1 && width <= pngMaxSide && height <= pngMaxSide &&
        width * height <= pngMaxPixels)
        return {};
    return format + " too large: " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels (limit " + std::to_string(pngMaxSide) + " on a side, " +
           std::to_string(pngMaxPixels) + " pixels)";
}

} // namespace photo

} // namespace platform
