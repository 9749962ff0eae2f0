#pragma once

#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"
#include "platform/graphics/BitmapContext.h"

#include <cstdint>

namespace dotloom {

// A raw view of a bitmap's pixel memory. Owns nothing: valid while its context
// lives and keeps its memory.
struct ContextDataManager {
    uint8_t* dataPointer = nullptr;
    int64_t bytesPerRow = 0;
    int64_t bytesPerPixel = 0;

    explicit ContextDataManager(platform::BitmapContext& context)
        : dataPointer(context.data()), bytesPerRow(context.bytesPerRow()),
          bytesPerPixel(context.bitsPerPixel() / 8) {}

    // No bounds test: the point must lie inside the bitmap.
    int64_t dataOffset(PixelPoint point) const {
        return point.y * bytesPerRow + point.x * bytesPerPixel;
    }

    // The pixel rule: bytes blue, green, red, alpha become the channels as they are.
    ColorComponents colorComponents(PixelPoint point) const {
        const uint8_t* p = dataPointer + dataOffset(point);
        return {platform::ColorSpace::sRGB, p[2], p[1], p[0], p[3]};
    }

    void setColorComponents(const ColorComponents& color, PixelPoint point) const {
        uint8_t* p = dataPointer + dataOffset(point);
        p[0] = color.blue;
        p[1] = color.green;
        p[2] = color.red;
        p[3] = color.opacity;
    }
};

// Makes every pixel of the context fully transparent black.
inline void clear(platform::BitmapContext& context) {
    context.clearRect(context.bounds());
}

} // namespace dotloom
