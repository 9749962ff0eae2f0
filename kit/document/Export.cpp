#include "kit/document/DocumentController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Composites bitmap pixels source-over onto one background colour, straight
// colours. Sprites are runs of opaque and clear pixels, which take no arithmetic.
class Compositor {
  public:
    explicit Compositor(const std::optional<platform::Color>& background) {
        if (background)
            fill_[0] = channelByte(background->blue), fill_[1] = channelByte(background->green),
            fill_[2] = channelByte(background->red), fill_[3] = channelByte(background->alpha);
        // Over clear a clear pixel is all zero, its hidden colour dropped.
        std::memcpy(&fillWord_, fill_, 4);
        if (fill_[3] == 0) fillWord_ = 0;
    }

    void row(const uint8_t* source, int64_t width, uint8_t* out) const {
        int64_t x = 0;
#if defined(__SSE2__)
        x = simdRow(source, width, out);
        source += 4 * x, out += 4 * x;
#endif
        // Four pixels at a time while they are all opaque or all clear.
        for (; x + 4 <= width; x += 4, source += 16, out += 16) {
            uint64_t a, b;
            std::memcpy(&a, source, 8);
            std::memcpy(&b, source + 8, 8);
            const uint64_t alphas = (a & alphaMask) | ((b & alphaMask) >> 8);
            if (alphas == (alphaMask | (alphaMask >> 8))) {
                std::memcpy(out, source, 16);
            } else if (alphas == 0) {
                for (int i = 0; i < 4; ++i)
                    std::memcpy(out + 4 * i, &fillWord_, 4);
            } else {
                for (int i = 0; i < 4; ++i)
                    pixel(source + 4 * i, out + 4 * i);
            }
        }
        for (; x < width; ++x, source += 4, out += 4)
            pixel(source, out);
    }

  private:
#if defined(__SSE2__)
    // Four pixels at a time; returns how many pixels it did. Over an opaque fill see
    // below. Otherwise each opaque pixel is kept and each clear one becomes the
    // fill, so a group of only those two kinds needs one select, and a group with a
    // translucent pixel goes pixel by pixel.
    int64_t simdRow(const uint8_t* source, int64_t width, uint8_t* out) const {
        if (fill_[3] == 255) return simdRowOverOpaque(source, width, out);
        const __m128i alphaBits = _mm_set1_epi32(int32_t(0xFF000000u));
        const __m128i fill = _mm_set1_epi32(int32_t(fillWord_));
        int64_t x = 0;
        for (; x + 4 <= width; x += 4, source += 16, out += 16) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
            const __m128i alpha = _mm_and_si128(pixels, alphaBits);
            const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaBits);
            const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
            if (_mm_movemask_epi8(_mm_or_si128(opaque, clear)) == 0xFFFF) {
                const __m128i kept =
                    _mm_or_si128(_mm_and_si128(opaque, pixels), _mm_andnot_si128(opaque, fill));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), kept);
            } else {
                for (int i = 0; i < 4; ++i)
                    pixel(source + 4 * i, out + 4 * i);
            }
        }
        return x;
    }

    // A group all opaque or all clear (most of a sprite) is stored at once; any
    // other is blended, (s·a + f·(255 − a) + 127) / 255 per colour channel as
    // `pixel` computes it, which gives an opaque pixel itself and a clear one the
    // fill. The sum stays below 65535, where (v + 1 + (v >> 8)) >> 8 is exactly v / 255.
    int64_t simdRowOverOpaque(const uint8_t* source, int64_t width, uint8_t* out) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(255);
        const __m128i half = _mm_set1_epi16(127);
        const __m128i one = _mm_set1_epi16(1);
        const __m128i alphaBits = _mm_set1_epi32(int32_t(0xFF000000u));
        const __m128i fillPixels = _mm_set1_epi32(int32_t(fillWord_));
        const __m128i fill = _mm_unpacklo_epi8(fillPixels, zero);
        auto blend = [&](__m128i pixels) { // two pixels, a channel in each 16-bit lane
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
            __m128i v = _mm_add_epi16(_mm_mullo_epi16(pixels, alpha),
                                      _mm_mullo_epi16(fill, _mm_sub_epi16(full, alpha)));
            v = _mm_add_epi16(v, half);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        };
        int64_t x = 0;
        for (; x + 4 <= width; x += 4, source += 16, out += 16) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
            const __m128i alpha = _mm_and_si128(pixels, alphaBits);
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits));
            if (opaque == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
                continue;
            }
            if (opaque == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), fillPixels);
                continue;
            }
            const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero));
            const __m128i high = blend(_mm_unpackhi_epi8(pixels, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_or_si128(_mm_packus_epi16(low, high), alphaBits));
        }
        return x;
    }
#endif

    // The alpha bytes of two little-endian pixels in a 64-bit word.
    static constexpr uint64_t alphaMask = 0xFF000000FF000000ULL;

    void pixel(const uint8_t* source, uint8_t* out) const {
        const uint8_t alpha = source[3];
        if (alpha == 255) {
            std::memcpy(out, source, 4);
        } else if (alpha == 0) {
            std::memcpy(out, &fillWord_, 4);
        } else if (fill_[3] == 255) {
            // Over an opaque colour the result is opaque and 255 divides evenly.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>((source[c] * alpha + fill_[c] * (255 - alpha) + 127) /
                                              255);
            out[3] = 255;
        } else {
            std::memcpy(out, &fillWord_, 4);
            platform::blendSourceOver(out, source);
        }
    }

    uint8_t fill_[4] = {0, 0, 0, 0};
    uint32_t fillWord_ = 0;
};

// Nearest source index of each of `extent` output pixels.
std::vector<int64_t> sourceIndices(int64_t extent, int64_t sourceExtent, double scale) {
    std::vector<int64_t> indices(static_cast<size_t>(extent));
    // Clamped before the conversion: a tiny scale puts the sample far beyond any
    // integer.
    for (int64_t i = 0; i < extent; ++i)
        indices[size_t(i)] = static_cast<int64_t>(
            std::clamp(std::floor((double(i) + 0.5) / scale), 0.0, double(sourceExtent - 1)));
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

    // Rows are built in a spare row and appended, so no output byte is written twice.
    const Compositor compositor(backgroundColor);
    const std::vector<int64_t> columns = sourceIndices(outWidth, width, scale);
    const std::vector<int64_t> rows = sourceIndices(outHeight, height, scale);
    bool sameColumns = outWidth == width;
    for (int64_t u = 0; sameColumns && u < outWidth; ++u)
        sameColumns = columns[size_t(u)] == u;
    std::vector<uint8_t> composited(static_cast<size_t>(width * 4));
    std::vector<uint8_t> row(static_cast<size_t>(outWidth * 4));
    std::vector<uint8_t> out;
    out.reserve(row.size() * static_cast<size_t>(outHeight));
    for (int64_t v = 0; v < outHeight; ++v) {
        if (v == 0 || rows[size_t(v)] != rows[size_t(v - 1)]) {
            const uint8_t* source = context_->data() + rows[size_t(v)] * context_->bytesPerRow();
            if (sameColumns) {
                compositor.row(source, width, row.data());
            } else {
                compositor.row(source, width, composited.data());
                for (int64_t u = 0; u < outWidth; ++u)
                    std::memcpy(row.data() + u * 4, composited.data() + columns[size_t(u)] * 4, 4);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return platform::Image::make(outWidth, outHeight, std::move(out));
}

} // namespace dotloom
