/*
 * Builds a sticker only from a file that can be read within a size cap and decodes as a PNG; the
 * bytes read become the sticker's image data.
 */
#include "platform/messaging/Sticker.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/Png.h"

namespace platform {

namespace {
constexpr const char* domain = "StickerErrorDomain";
// Files over 500 MiB are refused at the read, before any decoding.
constexpr uint64_t maxStickerBytes = 500 * 1024 * 1024;
} // namespace

Sticker::Result Sticker::make(const std::filesystem::path& fileURL,
                              std::string localizedDescription) {
    ReadResult read = readFile(fileURL, maxStickerBytes);
    if (!read.bytes)
        return MessagingError{domain, 1,
                              "The sticker file could not be read: " + read.error.description};
    // The decode only validates: its image is discarded and the raw bytes are kept.
    PngDecodeResult decoded = decodePng(*read.bytes);
    if (!decoded.image)
        return MessagingError{domain, 2,
                              "The sticker file is not a readable PNG: " + fileURL.string() + ": " +
                                  decoded.error};
    return std::make_shared<Sticker>(fileURL, std::move(localizedDescription),
                                     std::move(*read.bytes));
}

} // namespace platform
