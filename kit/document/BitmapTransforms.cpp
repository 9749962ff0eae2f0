#include "kit/document/BitmapTransforms.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dotloom {

namespace {

int64_t floorDiv2(int64_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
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
    // Reversing through a spare row keeps both loops simple enough to vectorise.
    std::vector<uint32_t> spare(static_cast<size_t>(width));
    for (int64_t y = 0; y < height; ++y) {
        uint8_t* row = data + y * stride;
        std::memcpy(spare.data(), row, rowBytes);
        for (int64_t x = 0; x < width; ++x)
            storePixel(row + x * 4, spare[size_t(width - 1 - x)]);
    }
}

void rotatePixels(platform::BitmapContext& context, const platform::Image& snapshot,
                  bool clockwise) {
    const int64_t width = context.width(), height = context.height();
    const int64_t k = floorDiv2(width + height), m = floorDiv2(height - width);
    // Destination (x, y) takes source (y − m, k − 1 − x) clockwise, (k − 1 − y, x + m)
    // otherwise: a destination row walks down or up a source column. Walking it
    // pixel by pixel misses the cache and the TLB every time, since each source row
    // of a large bitmap lies in a page of its own. Instead a tile of the source is
    // copied row piece by row piece into a buffer, and the destination rows are
    // written from the buffer. Tiles are tall so the row pieces are long.
    constexpr int64_t tileRows = 256, tileColumns = 32;
    static thread_local std::vector<uint32_t> spare(tileRows * tileColumns);
    uint32_t* const buffer = spare.data();
    for (int64_t by = 0; by < height; by += tileRows) {
        const int64_t rows = std::min(tileRows, height - by);
        // Source columns [sx0, sx0 + rows) feed destination rows [by, by + rows).
        const int64_t sx0 = clockwise ? by - m : k - by - rows;
        const int64_t from = std::clamp<int64_t>(sx0, 0, snapshot.width());
        const int64_t to = std::clamp<int64_t>(sx0 + rows, 0, snapshot.width());
        for (int64_t bx = 0; bx < width; bx += tileColumns) {
            const int64_t columns = std::min(tileColumns, width - bx);
            // buffer row r holds source row sy0 + r, columns sx0 … sx0 + rows − 1.
            const int64_t sy0 = clockwise ? k - bx - columns : bx + m;
            for (int64_t r = 0; r < columns; ++r) {
                uint32_t* piece = buffer + r * tileRows;
                const int64_t sy = sy0 + r;
                if (sy < 0 || sy >= snapshot.height() || from >= to) {
                    std::fill(piece, piece + rows, 0);
                    continue;
                }
                std::fill(piece, piece + (from - sx0), 0);
                std::memcpy(piece + (from - sx0), snapshot.pixel(from, sy), size_t(to - from) * 4);
                std::fill(piece + (to - sx0), piece + rows, 0);
            }
            for (int64_t y = 0; y < rows; ++y) {
                uint8_t* out = context.data() + (by + y) * context.bytesPerRow() + bx * 4;
                const int64_t c = clockwise ? y : rows - 1 - y;
                if (clockwise) {
                    for (int64_t x = 0; x < columns; ++x)
                        storePixel(out + x * 4, buffer[(columns - 1 - x) * tileRows + c]);
                } else {
                    for (int64_t x = 0; x < columns; ++x)
                        storePixel(out + x * 4, buffer[x * tileRows + c]);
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
