/*
 * Builds Images only when the byte count matches the size and the scale is positive; withScale
 * goes through the same check.
 */
#include "platform/graphics/Image.h"

namespace platform {

std::shared_ptr<const Image> Image::make(int64_t width, int64_t height,
                                         std::vector<uint8_t> bgraPixels, double scale) {
    if (width <= 0 || height <= 0 || !(scale > 0)) return nullptr;
    // e.g. 2 × 3 pixels need exactly 24 bytes.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytesPerPixel !=
        bgraPixels.size())
        return nullptr;
    return std::make_shared<const Image>(width, height, std::move(bgraPixels), scale);
}

std::shared_ptr<const Image> Image::withScale(double scale) const {
    // pixels_ is copied into the new image; a non-positive or NaN scale gives null.
    return make(width_, height_, pixels_, scale);
}

} // namespace platform
