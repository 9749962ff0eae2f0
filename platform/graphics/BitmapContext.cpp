/*
 * Implements BitmapContext's pixel operations on one byte vector of bytesPerRow × height bytes.
 * clearRect and drawImage first map a Rect with coveredPixels to the half-open range of pixels
 * whose centres it covers, clipped to the bitmap. They then write those rows at their padded
 * offsets. copyPixels clips with integer arithmetic instead, blendSourceOver composites straight
 * alpha for normal-mode drawImage, and makeImage copies the visible bytes out without row padding.
 */
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

std::shared_ptr<BitmapContext> BitmapContext::make(int64_t width, int64_t height,
                                                   int64_t bytesPerRow) {
    // Both sides are at most maxSide past this check, so the products below cannot overflow
    // int64_t.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide ||
        width * height > maxPixels)
        return nullptr;
    if (bytesPerRow == 0) bytesPerRow = width * 4;
    // e.g. width 100 needs at least 400 bytes a row; 399 gives null.
    if (bytesPerRow < width * 4 || bytesPerRow > maxSide * 16) return nullptr;
    return std::make_shared<BitmapContext>(width, height, bytesPerRow);
}

BitmapContext::BitmapContext(int64_t width, int64_t height, int64_t bytesPerRow)
    : width_(width), height_(height), bytesPerRow_(bytesPerRow),
      memory_(static_cast<size_t>(bytesPerRow * height), 0) {}

BitmapContext::PixelRange BitmapContext::coveredPixels(const Rect& rect) const {
    // A pixel is covered when its centre (x + 0.5) lies in [min, max).
    auto first = [](double edge) { return std::ceil(edge - 0.5); };
    auto clampTo = [](double v, int64_t hi) {
        // Written as !(v > 0) so NaN and negative values both clamp to 0.
        if (!(v > 0)) return int64_t{0};
        return v >= double(hi) ? hi : static_cast<int64_t>(v);
    };
    return {clampTo(first(rect.minX()), width_), clampTo(first(rect.minY()), height_),
            clampTo(first(rect.maxX()), width_), clampTo(first(rect.maxY()), height_)};
}

void BitmapContext::clearRect(const Rect& rect) {
    // The range is never inverted because minX ≤ maxX and both mappings are monotonic; an empty
    // range clears nothing.
    PixelRange r = coveredPixels(rect);
    for (int64_t y = r.y0; y < r.y1; ++y)
        std::memset(memory_.data() + y * bytesPerRow_ + r.x0 * 4, 0,
                    static_cast<size_t>((r.x1 - r.x0) * 4));
}

ImageRef BitmapContext::makeImage() const {
    // Copied straight in, without zeroing first: snapshots feed every screen refresh.
    const int64_t rowBytes = width_ * 4;
    std::vector<uint8_t> pixels;
    // Unpadded rows are copied as one block; otherwise each row is copied without its padding.
    if (rowBytes == bytesPerRow_) {
        pixels.assign(memory_.begin(), memory_.end());
    } else {
        pixels.reserve(static_cast<size_t>(rowBytes * height_));
        for (int64_t y = 0; y < height_; ++y) {
            const uint8_t* row = memory_.data() + y * bytesPerRow_;
            pixels.insert(pixels.end(), row, row + rowBytes);
        }
    }
    return std::make_shared<const Image>(width_, height_, std::move(pixels), 1.0);
}

void blendSourceOver(uint8_t* d, const uint8_t* s) {
    const unsigned sa = s[3];
    if (sa == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    // Nothing to draw; returning here also keeps outA above zero for the divisions below.
    if (sa == 0) return;
    // Straight alpha: out_a = sa + da(1 - sa); out_c = (sc·sa + dc·da(1 - sa)) / out_a,
    // in units of 255 with rounding.
    const unsigned da = d[3];
    // Destination alpha weighted by the part the source leaves uncovered, rounded: sa 128 and da
    // 255 give 127, so outA is 255.
    const unsigned daScaled = (da * (255 - sa) + 127) / 255;
    const unsigned outA = sa + daScaled;
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>((s[c] * sa + d[c] * daScaled + outA / 2) / outA);
    d[3] = static_cast<uint8_t>(outA);
}

void BitmapContext::drawImage(const Image& image, const Rect& dest, BlendMode mode) {
    // The empty check also guards the divisions by width and height below.
    if (dest.isEmpty() || !std::isfinite(dest.width()) || !std::isfinite(dest.height())) return;
    PixelRange r = coveredPixels(dest);
    // Source pixels per destination unit.
    const double sx = double(image.width()) / dest.width();
    const double sy = double(image.height()) / dest.height();
    auto sourceIndex = [](double v, int64_t limit) {
        int64_t i = static_cast<int64_t>(std::floor(v));
        // Clamping keeps rounding at the edges from reading outside the image.
        return i < 0 ? 0 : (i >= limit ? limit - 1 : i);
    };
    for (int64_t y = r.y0; y < r.y1; ++y) {
        const int64_t srcY = sourceIndex((y + 0.5 - dest.minY()) * sy, image.height());
        uint8_t* row = memory_.data() + y * bytesPerRow_;
        for (int64_t x = r.x0; x < r.x1; ++x) {
            // e.g. a 2-pixel-wide image over dest 0 to 4 has sx 0.5: x 1 samples 0.75, column 0,
            // and x 2 samples 1.25, column 1.
            const int64_t srcX = sourceIndex((x + 0.5 - dest.minX()) * sx, image.width());
            const uint8_t* s = image.pixel(srcX, srcY);
            if (mode == BlendMode::copy)
                std::memcpy(row + x * 4, s, 4);
            else
                blendSourceOver(row + x * 4, s);
        }
    }
}

void BitmapContext::copyPixels(const Image& image, int64_t x, int64_t y) {
    // Clip in the bitmap's coordinates; both ranges are checked before adding, so
    // far-off positions cannot overflow.
    if (x >= width_ || y >= height_ || x <= -image.width() || y <= -image.height()) return;
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min(width_, x + image.width());
    const int64_t y1 = std::min(height_, y + image.height());
    // e.g. a 10-pixel-wide image at x −3 on an 8-wide bitmap fills columns 0 to 6 from source
    // column 3 on.
    const size_t rowBytes = static_cast<size_t>((x1 - x0) * 4);
    for (int64_t row = y0; row < y1; ++row)
        std::memcpy(memory_.data() + row * bytesPerRow_ + x0 * 4, image.pixel(x0 - x, row - y),
                    rowBytes);
}

} // namespace platform
