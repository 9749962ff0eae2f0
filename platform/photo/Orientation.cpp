/*
 * Builds the upright copy of a picture by asking, for each output pixel, which stored pixel
 * belongs there, and copying its four bytes.
 */
#include "platform/photo/Orientation.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Where the pixel shown at (x, y) is stored, for a stored picture of w x h.
struct SourceOf {
    int orientation;
    int64_t w, h;

    // For 6 on a stored 3 x 2 picture, the output is 2 x 3 and output (0, 0) comes from (0, 1),
    // the stored bottom-left, as a clockwise quarter turn needs.
    void operator()(int64_t x, int64_t y, int64_t& sx, int64_t& sy) const {
        switch (orientation) {
        case 2:
            sx = w - 1 - x, sy = y;
            break;
        case 3:
            sx = w - 1 - x, sy = h - 1 - y;
            break;
        case 4:
            sx = x, sy = h - 1 - y;
            break;
        case 5:
            sx = y, sy = x;
            break;
        case 6:
            sx = y, sy = h - 1 - x;
            break;
        case 7:
            sx = w - 1 - y, sy = h - 1 - x;
            break;
        default:
            sx = w - 1 - y, sy = x;
            break; // 8
        }
    }
};

} // namespace

ImageRef orientedImage(const ImageRef& image, int orientation) {
    // A null picture or an orientation outside 2 to 8 returns the same reference, not a copy.
    if (!image || orientation < 2 || orientation > 8) return image;
    const int64_t w = image->width(), h = image->height();
    const bool turned = orientation >= 5;
    // Orientations 5 to 8 swap the sides; the pixel count, and so the buffer size, stays the same.
    const int64_t outWidth = turned ? h : w, outHeight = turned ? w : h;
    std::vector<uint8_t> out(image->bytes().size());
    const SourceOf source{orientation, w, h};
    // In tiles, so a quarter turn of a large photo reads memory close together.
    constexpr int64_t tile = 64;
    for (int64_t ty = 0; ty < outHeight; ty += tile)
        for (int64_t tx = 0; tx < outWidth; tx += tile)
            for (int64_t y = ty; y < std::min(ty + tile, outHeight); ++y)
                for (int64_t x = tx; x < std::min(tx + tile, outWidth); ++x) {
                    int64_t sx = 0, sy = 0;
                    source(x, y, sx, sy);
                    std::memcpy(&out[size_t((y * outWidth + x) * 4)], image->pixel(sx, sy), 4);
                }
    return Image::make(outWidth, outHeight, std::move(out));
}

} // namespace platform
