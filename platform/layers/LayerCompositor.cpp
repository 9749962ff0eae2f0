#include "platform/layers/LayerCompositor.h"

#include "platform/graphics/BitmapContext.h"

#include <cstring>

namespace platform {

namespace {

// a × b / 255, rounded.
inline uint32_t times255(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

inline uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

inline uint32_t alphaOf(uint32_t pixel) {
    return pixel >> 24;
}

inline uint32_t withAlpha(uint32_t pixel, uint32_t alpha) {
    return (pixel & 0xFFFFFF) | alpha << 24;
}

// The bottom layer over clear: its own pixels at its opacity, all zero where clear.
void startRow(const uint8_t* source, uint8_t opacity, int64_t width, uint8_t* out) {
    if (opacity == 255) {
        for (int64_t i = 0; i < width; ++i) {
            const uint32_t s = load(source + i * 4);
            store(out + i * 4, alphaOf(s) ? s : 0);
        }
        return;
    }
    for (int64_t i = 0; i < width; ++i) {
        const uint32_t s = load(source + i * 4);
        const uint32_t a = times255(alphaOf(s), opacity);
        store(out + i * 4, a ? withAlpha(s, a) : 0);
    }
}

// Source-over of one pixel whose alpha (`a`, opacity applied) is neither 0 nor 255.
// Over opaque and over clear pixels it needs no division; blendSourceOver gives the
// same bytes in those cases and does the rest.
inline void blendPartial(uint8_t* d, uint32_t s, uint32_t a) {
    const uint32_t da = d[3];
    if (da == 0) return store(d, withAlpha(s, a));
    if (da == 255) {
        const uint32_t keep = 255 - a;
        for (int c = 0; c < 3; ++c)
            d[c] = uint8_t((((s >> (8 * c)) & 0xFF) * a + d[c] * keep + 127) / 255);
        return;
    }
    const uint32_t source = withAlpha(s, a);
    uint8_t bytes[4];
    std::memcpy(bytes, &source, 4);
    blendSourceOver(d, bytes);
}

inline void blendPixel(const uint8_t* source, uint8_t* out) {
    const uint32_t p = load(source), a = alphaOf(p);
    if (a == 255)
        store(out, p);
    else if (a)
        blendPartial(out, p, a);
}

// Eight pixels at a time: a clear run is skipped, an opaque run copied whole, and a
// run of only clear and opaque pixels (most of pixel art) merged without a branch a
// pixel; only runs with partial alpha blend pixel by pixel.
void blendRowOpaque(const uint8_t* source, int64_t width, uint8_t* out) {
    constexpr uint64_t alphas = 0xFF000000FF000000;
    int64_t i = 0;
    for (; i + 8 <= width; i += 8) {
        uint64_t s[4], a[4];
        std::memcpy(s, source + i * 4, 32);
        for (int k = 0; k < 4; ++k)
            a[k] = s[k] & alphas;
        if ((a[0] | a[1] | a[2] | a[3]) == 0) continue;
        if ((a[0] & a[1] & a[2] & a[3]) == alphas) {
            std::memcpy(out + i * 4, s, 32);
            continue;
        }
        // Alpha 0 or 255 everywhere: each alpha byte plus one leaves no low bits.
        uint64_t partial = 0;
        for (int k = 0; k < 4; ++k)
            partial |= ((a[k] >> 24) + 0x0000000100000001) & 0x000000FE000000FE;
        if (partial == 0) {
            uint64_t d[4];
            std::memcpy(d, out + i * 4, 32);
            for (int k = 0; k < 4; ++k) {
                // Each pixel's alpha byte spread over all four of its bytes.
                const uint64_t mask = (a[k] >> 24) * 0x01010101;
                d[k] = (s[k] & mask) | (d[k] & ~mask);
            }
            std::memcpy(out + i * 4, d, 32);
            continue;
        }
        for (int k = 0; k < 8; ++k)
            blendPixel(source + (i + k) * 4, out + (i + k) * 4);
    }
    for (; i < width; ++i)
        blendPixel(source + i * 4, out + i * 4);
}

void blendRow(const uint8_t* source, uint8_t opacity, int64_t width, uint8_t* out) {
    if (opacity == 255) return blendRowOpaque(source, width, out);
    for (int64_t i = 0; i < width; ++i) {
        const uint32_t p = load(source + i * 4);
        if (const uint32_t a = times255(alphaOf(p), opacity)) blendPartial(out + i * 4, p, a);
    }
}

ImageRef wholeComposite(const LayeredAnimation& animation, std::span<const LayerPixels> shown) {
    std::vector<uint8_t> pixels(size_t(animation.width * animation.height * 4));
    compositeLayers(shown, {0, 0, animation.width, animation.height}, pixels.data(),
                    animation.width * 4);
    return Image::make(animation.width, animation.height, std::move(pixels));
}

} // namespace

void compositeLayers(std::span<const LayerPixels> layers, PixelRegion region, uint8_t* target,
                     int64_t targetBytesPerRow) {
    if (region.width <= 0 || region.height <= 0) return;
    for (int64_t y = region.y; y < region.y + region.height; ++y) {
        uint8_t* out = target + y * targetBytesPerRow + region.x * 4;
        if (layers.empty()) {
            std::memset(out, 0, size_t(region.width) * 4);
            continue;
        }
        auto row = [&](const LayerPixels& layer) {
            return layer.data + y * layer.bytesPerRow + region.x * 4;
        };
        startRow(row(layers[0]), layers[0].opacity, region.width, out);
        for (size_t l = 1; l < layers.size(); ++l)
            blendRow(row(layers[l]), layers[l].opacity, region.width, out);
    }
}

std::vector<LayerPixels> shownLayers(const LayeredAnimation& animation, size_t frame) {
    std::vector<LayerPixels> shown;
    for (size_t l = 0; l < animation.layers.size(); ++l) {
        const AnimationLayer& layer = animation.layers[l];
        const ImageRef cel = animation.cel(frame, l);
        if (layer.visible && layer.opacity > 0 && cel)
            shown.push_back({cel->pixel(0, 0), cel->bytesPerRow(), layer.opacity});
    }
    return shown;
}

ImageRef compositeFrame(const LayeredAnimation& animation, size_t frame) {
    return wholeComposite(animation, shownLayers(animation, frame));
}

Animation compositeAnimation(const LayeredAnimation& animation) {
    Animation result;
    std::vector<LayerPixels> previous;
    for (size_t f = 0; f < animation.frames.size(); ++f) {
        std::vector<LayerPixels> shown = shownLayers(animation, f);
        const bool same = f > 0 && shown == previous;
        result.frames.push_back(
            {same ? result.frames.back().image : wholeComposite(animation, shown),
             animation.frames[f].durationMs});
        previous = std::move(shown);
    }
    return result;
}

} // namespace platform
