#include "kit/document/BitmapTransforms.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dotloom {

namespace {

int64_t floorDiv2(int64_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

uint32_t loadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void storePixel(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

} // namespace

void flipPixels(platform::BitmapContext& context, bool vertically) {
    const int64_t width = context.width(), height = context.height();
    const int64_t stride = context.bytesPerRow();
    const size_t rowBytes = static_cast<size_t>(width * 4);
    uint8_t* data = context.data();
    if (vertically) {
        std::vector<uint8_t> spare(rowBytes);
        for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = data + top * stride;
            uint8_t* b = data + bottom * stride;
            std::memcpy(spare.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, spare.data(), rowBytes);
        }
        return;
    }
    for (int64_t y = 0; y < height; ++y) {
        uint8_t* row = data + y * stride;
        for (int64_t left = 0, right = width - 1; left < right; ++left, --right) {
            const uint32_t a = loadPixel(row + left * 4);
            storePixel(row + left * 4, loadPixel(row + right * 4));
            storePixel(row + right * 4, a);
        }
    }
}

void rotatePixels(platform::BitmapContext& context, const platform::Image& snapshot,
                  bool clockwise) {
    const int64_t width = context.width(), height = context.height();
    const int64_t stride = context.bytesPerRow();
    const int64_t k = floorDiv2(width + height), m = floorDiv2(height - width);
    const int64_t sourceWidth = snapshot.width(), sourceHeight = snapshot.height();
    uint8_t* data = context.data();
    // Blocks keep the column-wise reads of the snapshot within the cache.
    constexpr int64_t block = 32;
    for (int64_t by = 0; by < height; by += block) {
        for (int64_t bx = 0; bx < width; bx += block) {
            for (int64_t y = by; y < std::min(by + block, height); ++y) {
                uint8_t* row = data + y * stride;
                for (int64_t x = bx; x < std::min(bx + block, width); ++x) {
                    // The source of destination (x, y) under the inverse turn.
                    const int64_t sx = clockwise ? y - m : k - 1 - y;
                    const int64_t sy = clockwise ? k - 1 - x : x + m;
                    const bool inside = sx >= 0 && sx < sourceWidth && sy >= 0 && sy < sourceHeight;
                    storePixel(row + x * 4, inside ? loadPixel(snapshot.pixel(sx, sy)) : 0);
                }
            }
        }
    }
}

void moveWrapped(platform::BitmapContext& context, const platform::Image& sprite, int64_t dx,
                 int64_t dy) {
    const int64_t width = context.width(), height = context.height();
    const int64_t wrappedX = dx > 0 ? dx - width : dx + width;
    const int64_t wrappedY = dy > 0 ? dy - height : dy + height;
    // Four copies of a bitmap-sized picture tile the bitmap exactly while the
    // shift is less than its size; otherwise part of it stays uncovered.
    const bool tiles = sprite.width() == width && sprite.height() == height && dx > -width &&
                       dx < width && dy > -height && dy < height;
    if (!tiles) context.clearRect(context.bounds());
    context.copyPixels(sprite, dx, dy);
    context.copyPixels(sprite, wrappedX, dy);
    context.copyPixels(sprite, dx, wrappedY);
    context.copyPixels(sprite, wrappedX, wrappedY);
}

} // namespace dotloom
