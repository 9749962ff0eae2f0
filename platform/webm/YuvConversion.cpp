/*
 * Converts between an image's BGRA pixels and the Y, U and V planes of a vpx_image_t using
 * fixed-point BT.601 studio-range arithmetic. writeColourPlanes writes luma for each pixel and one
 * chroma sample for each 2 × 2 block, weighting each pixel's chroma by its alpha. writeAlphaPlanes
 * writes alpha into the luma plane of a second picture and gives it neutral chroma. bgraFromPlanes
 * reverses either pair, upsampling chroma by the picture's chroma shifts. Every plane access goes
 * through row, which steps by that plane's stride.
 */
#include "platform/webm/YuvConversion.h"

#include <algorithm>

namespace platform::vp9 {

namespace {

uint8_t clamp(int value) {
    return uint8_t(std::clamp(value, 0, 255));
}

// Studio-range luma: white (255, 255, 255) gives (220 × 255 + 128) >> 8 = 219, plus 16 = 235, and
// black gives 16.
uint8_t luma(int r, int g, int b) {
    return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

// The blue and red differences stay scaled by 256 here, so writeChromaAt averages them first and
// rounds only once, when it divides.
int blueDifference(int r, int g, int b) {
    return -38 * r - 74 * g + 112 * b;
}

int redDifference(int r, int g, int b) {
    return 112 * r - 94 * g - 18 * b;
}

uint8_t* row(const vpx_image_t& yuv, int plane, int y) {
    return yuv.planes[plane] + ptrdiff_t(y) * yuv.stride[plane];
}

void fillChroma(vpx_image_t& yuv, uint8_t value) {
    // Rounded up, so an odd width or height still has a chroma sample for its last column or row.
    const int chromaHeight = int((yuv.d_h + 1) / 2), chromaWidth = int((yuv.d_w + 1) / 2);
    for (int plane : {VPX_PLANE_U, VPX_PLANE_V})
        for (int y = 0; y < chromaHeight; ++y)
            std::fill_n(row(yuv, plane, y), chromaWidth, value);
}

// The alpha-weighted mean chroma of the (up to) 2 × 2 pixels at (x, y).
void writeChromaAt(const Image& image, vpx_image_t& yuv, int64_t x, int64_t y) {
    int64_t u = 0, v = 0, weight = 0;
    // At the right or bottom edge of an odd-sized image, the block shrinks to the pixels that
    // exist.
    for (int64_t dy = 0; dy < 2 && y + dy < image.height(); ++dy)
        for (int64_t dx = 0; dx < 2 && x + dx < image.width(); ++dx) {
            const uint8_t* p = image.pixel(x + dx, y + dy);
            u += int64_t(blueDifference(p[2], p[1], p[0])) * p[3];
            v += int64_t(redDifference(p[2], p[1], p[0])) * p[3];
            weight += p[3];
        }
    const int chromaX = int(x / 2), chromaY = int(y / 2);
    // A block with no visible pixel gets neutral chroma, 128 in both planes.
    if (weight == 0) {
        row(yuv, VPX_PLANE_U, chromaY)[chromaX] = 128;
        row(yuv, VPX_PLANE_V, chromaY)[chromaX] = 128;
        return;
    }
    // Rounded to the nearest: (sum / weight + 128) / 256, in integers.
    const auto mean = [weight](int64_t sum) {
        // Adding half the divisor away from zero makes truncating division round to the nearest on
        // either side of zero. For pure opaque blue, u = 28560 × 255 and weight = 255, so (7282800
        // + 32640) / 65280 = 112, which is stored as 240.
        const int64_t scaled = sum + (sum >= 0 ? 1 : -1) * weight * 128;
        return clamp(int(scaled / (weight * 256)) + 128);
    };
    row(yuv, VPX_PLANE_U, chromaY)[chromaX] = mean(u);
    row(yuv, VPX_PLANE_V, chromaY)[chromaX] = mean(v);
}

} // namespace

void writeColourPlanes(const Image& image, vpx_image_t& yuv) {
    for (int64_t y = 0; y < image.height(); ++y) {
        uint8_t* out = row(yuv, VPX_PLANE_Y, int(y));
        const uint8_t* p = image.pixel(0, y);
        for (int64_t x = 0; x < image.width(); ++x, p += 4)
            out[x] = luma(p[2], p[1], p[0]);
    }
    // Chroma is written after all luma, with one call for each block whose corner has even
    // coordinates.
    for (int64_t y = 0; y < image.height(); y += 2)
        for (int64_t x = 0; x < image.width(); x += 2)
            writeChromaAt(image, yuv, x, y);
}

void writeAlphaPlanes(const Image& image, vpx_image_t& yuv) {
    for (int64_t y = 0; y < image.height(); ++y) {
        uint8_t* out = row(yuv, VPX_PLANE_Y, int(y));
        const uint8_t* p = image.pixel(0, y);
        for (int64_t x = 0; x < image.width(); ++x, p += 4)
            out[x] = p[3];
    }
    fillChroma(yuv, 128);
}

std::vector<uint8_t> bgraFromPlanes(const vpx_image_t& colour, const vpx_image_t* alpha) {
    const int width = int(colour.d_w), height = int(colour.d_h);
    std::vector<uint8_t> bgra(size_t(width) * height * 4);
    uint8_t* out = bgra.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* ys = row(colour, VPX_PLANE_Y, y);
        // For 4:2:0 the shift is 1, so image rows 0 and 1 both read chroma row 0.
        const uint8_t* us = row(colour, VPX_PLANE_U, y >> colour.y_chroma_shift);
        const uint8_t* vs = row(colour, VPX_PLANE_V, y >> colour.y_chroma_shift);
        const uint8_t* as = alpha ? row(*alpha, VPX_PLANE_Y, y) : nullptr;
        for (int x = 0; x < width; ++x, out += 4) {
            // Inverse of luma: Y = 235 with neutral chroma gives (298 × 219 + 128) >> 8 = 255 in
            // every channel, and Y = 16 gives 0.
            const int c = 298 * (ys[x] - 16);
            const int d = us[x >> colour.x_chroma_shift] - 128;
            const int e = vs[x >> colour.x_chroma_shift] - 128;
            out[0] = clamp((c + 516 * d + 128) >> 8);
            out[1] = clamp((c - 100 * d - 208 * e + 128) >> 8);
            out[2] = clamp((c + 409 * e + 128) >> 8);
            out[3] = as ? as[x] : 255;
        }
    }
    return bgra;
}

} // namespace platform::vp9
