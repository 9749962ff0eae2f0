#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A drawing context backed by pixel memory: 4 bytes a pixel in the order blue,
// green, red, alpha; rows top first, `bytesPerRow` apart (possibly padded). The
// drawing coordinate system has its origin at the top-left corner of pixel (0, 0),
// y growing downwards, one unit a pixel. New memory is all zero.
//
// Drawing calls move bytes exactly: a snapshot copies them, `copy` drawing writes
// them, and `normal` drawing composites straight (not premultiplied) colours.
class BitmapContext {
  public:
    // Largest side and area a context may have; larger requests give null.
    static constexpr int64_t maxSide = 16384;
    static constexpr int64_t maxPixels = maxSide * maxSide;

    enum class BlendMode { normal, copy };
    enum class InterpolationQuality { none, low, high };

    // `bytesPerRow` 0 means 4 × width; a smaller nonzero value gives null.
    static std::shared_ptr<BitmapContext> make(int64_t width, int64_t height,
                                               int64_t bytesPerRow = 0);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    int64_t bytesPerRow() const { return bytesPerRow_; }
    int64_t bitsPerPixel() const { return 32; }
    uint8_t* data() { return memory_.data(); }
    const uint8_t* data() const { return memory_.data(); }
    Rect bounds() const { return {0, 0, double(width_), double(height_)}; }

    void setAllowsAntialiasing(bool allows) { allowsAntialiasing_ = allows; }
    void setShouldAntialias(bool should) { shouldAntialias_ = should; }
    bool allowsAntialiasing() const { return allowsAntialiasing_; }
    bool shouldAntialias() const { return shouldAntialias_; }
    void setInterpolationQuality(InterpolationQuality q) { interpolationQuality_ = q; }
    InterpolationQuality interpolationQuality() const { return interpolationQuality_; }

    // Sets every byte of the pixels whose centres lie inside `rect` to zero.
    void clearRect(const Rect& rect);

    // An immutable copy of the pixels, first row on top, at scale 1.
    ImageRef makeImage() const;

    // Draws `image` stretched over `dest` with nearest-pixel sampling: each
    // destination pixel whose centre lies in `dest` takes the source pixel under it.
    void drawImage(const Image& image, const Rect& dest, BlendMode mode = BlendMode::normal);

    // Writes the bytes of `image` with its top-left pixel at (x, y), clipped to the
    // bitmap: an exact copy, nothing blended or resampled.
    void copyPixels(const Image& image, int64_t x, int64_t y);

    BitmapContext(int64_t width, int64_t height, int64_t bytesPerRow);

  private:
    struct PixelRange {
        int64_t x0, y0, x1, y1;
    };
    PixelRange coveredPixels(const Rect& rect) const;

    int64_t width_;
    int64_t height_;
    int64_t bytesPerRow_;
    std::vector<uint8_t> memory_;
    bool allowsAntialiasing_ = true;
    bool shouldAntialias_ = true;
    InterpolationQuality interpolationQuality_ = InterpolationQuality::high;
};

using BitmapContextRef = std::shared_ptr<BitmapContext>;

// Source-over of one straight-alpha BGRA pixel onto another, in place.
void blendSourceOver(uint8_t* destination, const uint8_t* source);

} // namespace platform
