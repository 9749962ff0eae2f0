#include "kit/document/DocumentController.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dotloom {

namespace {

// The pixel count of a scaled side: whole when the product is whole up to
// rounding error, otherwise rounded up, as a renderer covers partial pixels.
int64_t scaledExtent(int64_t pixels, double scale) {
    const double exact = double(pixels) * scale;
    const double nearest = std::round(exact);
    const double extent = std::abs(exact - nearest) <= 1e-9 * exact ? nearest : std::ceil(exact);
    return extent > double(DocumentController::maximumExportSide) ? -1 : int64_t(extent);
}

uint8_t channelByte(double fraction) {
    return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255));
}

// The bitmap composited source-over onto `background` (or clear), straight colours,
// packed rows.
std::vector<uint8_t> compositedPixels(const platform::BitmapContext& context,
                                      const std::optional<platform::Color>& background) {
    const int64_t width = context.width(), height = context.height();
    uint8_t fill[4] = {0, 0, 0, 0};
    if (background)
        fill[0] = channelByte(background->blue), fill[1] = channelByte(background->green),
        fill[2] = channelByte(background->red), fill[3] = channelByte(background->alpha);
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* source = context.data() + y * context.bytesPerRow();
        uint8_t* out = pixels.data() + y * width * 4;
        for (int64_t x = 0; x < width; ++x, source += 4, out += 4) {
            std::copy(fill, fill + 4, out);
            platform::blendSourceOver(out, source);
        }
    }
    return pixels;
}

// Nearest source index of each of `extent` output pixels.
std::vector<int64_t> sourceIndices(int64_t extent, int64_t sourceExtent, double scale) {
    std::vector<int64_t> indices(static_cast<size_t>(extent));
    for (int64_t i = 0; i < extent; ++i)
        indices[size_t(i)] = std::clamp<int64_t>(
            static_cast<int64_t>(std::floor((double(i) + 0.5) / scale)), 0, sourceExtent - 1);
    return indices;
}

} // namespace

platform::ImageRef
DocumentController::exportImage(double scale,
                                std::optional<platform::Color> backgroundColor) const {
    if (!context_) return nullptr;
    if (scale == 1.0 && !backgroundColor) return context_->makeImage();
    if (!std::isfinite(scale) || !(scale > 0)) return nullptr;
    const int64_t width = context_->width(), height = context_->height();
    const int64_t outWidth = scaledExtent(width, scale), outHeight = scaledExtent(height, scale);
    if (outWidth < 1 || outHeight < 1) return nullptr;

    std::vector<uint8_t> source = compositedPixels(*context_, backgroundColor);
    if (outWidth == width && outHeight == height)
        return platform::Image::make(width, height, std::move(source));

    const std::vector<int64_t> columns = sourceIndices(outWidth, width, scale);
    const std::vector<int64_t> rows = sourceIndices(outHeight, height, scale);
    const size_t outRowBytes = static_cast<size_t>(outWidth * 4);
    std::vector<uint8_t> out(outRowBytes * static_cast<size_t>(outHeight));
    for (int64_t v = 0; v < outHeight; ++v) {
        uint8_t* row = out.data() + size_t(v) * outRowBytes;
        if (v > 0 && rows[size_t(v)] == rows[size_t(v - 1)]) {
            std::copy(row - outRowBytes, row, row);
            continue;
        }
        const uint8_t* sourceRow = source.data() + rows[size_t(v)] * width * 4;
        for (int64_t u = 0; u < outWidth; ++u)
            std::copy(sourceRow + columns[size_t(u)] * 4, sourceRow + columns[size_t(u)] * 4 + 4,
                      row + u * 4);
    }
    return platform::Image::make(outWidth, outHeight, std::move(out));
}

} // namespace dotloom
