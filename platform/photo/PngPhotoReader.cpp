/*
 * Decodes a PNG through the shared PNG decoder and, only if that succeeds, separately looks for
 * its eXIf chunk to report an orientation.
 */
#include "platform/graphics/Png.h"
#include "platform/photo/ExifOrientation.h"
#include "platform/photo/PhotoFormats.h"

namespace platform::photo {

namespace {

uint32_t bigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
}

// The orientation in an eXIf chunk, walking the chunks until the pixels start.
int pngOrientation(std::span<const uint8_t> png) {
    size_t at = 8; // after the signature
    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so 12 bytes plus
    // the length: an IHDR of length 13 moves at from 8 to 33.
    while (png.size() - at >= 12) {
        const uint32_t length = bigEndian32(png, at);
        // A length running past the end stops the walk with 1.
        if (length > png.size() - at - 12) return 1;
        const std::span<const uint8_t> type = png.subspan(at + 4, 4);
        const auto is = [&type](const char* name) {
            return std::equal(type.begin(), type.end(), reinterpret_cast<const uint8_t*>(name));
        };
        if (is("eXIf")) return exifOrientation(png.subspan(at + 8, length));
        if (is("IDAT") || is("IEND")) return 1;
        at += size_t(length) + 12;
    }
    return 1;
}

} // namespace

StoredPhoto decodePngPhoto(std::span<const uint8_t> bytes) {
    PngDecodeResult decoded = decodePng(bytes);
    if (!decoded.image) return photoFailure(decoded.error);
    return {{decoded.image, {}}, pngOrientation(bytes)};
}

} // namespace platform::photo
