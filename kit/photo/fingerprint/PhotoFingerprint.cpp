// Prints a checksum of the sprites one rendered photo makes under several options.
// Built natively and as WebAssembly; a test runs both and expects the same lines,
// as the page must make the same sprite as the command.
#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPixelator.h"

#include <cstdio>
#include <vector>

namespace {

using namespace dotloom;

// Gradients, a hard edge and grain, made with integer arithmetic only.
std::vector<uint8_t> renderedPhoto(int width, int height) {
    std::vector<uint8_t> rgba;
    uint32_t grain = 88172645u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            const int noise = int(grain % 9) - 4;
            const bool edge = x * 3 > width * 2 && y * 2 > height;
            const int r = 255 * x / width + noise, g = edge ? 30 : 255 * y / height;
            const int b = edge ? 220 : 200 - 150 * x / width + noise;
            const auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            rgba.insert(rgba.end(), {clamp(r), clamp(g), clamp(b), uint8_t(x < 6 ? 40 * x : 255)});
        }
    return rgba;
}

uint32_t fnv1a(uint32_t hash, const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

} // namespace

int main() {
    const std::vector<uint8_t> rgba = renderedPhoto(301, 197);
    const PhotoPixels photo{rgba, 301, 197, ChannelOrder::rgba};
    for (PhotoFit fit : {PhotoFit::contain, PhotoFit::cover, PhotoFit::stretch})
        for (PerceptualSpace space : {PerceptualSpace::oklab, PerceptualSpace::cielab})
            for (PhotoDither dither :
                 {PhotoDither::none, PhotoDither::bayer4, PhotoDither::floydSteinberg}) {
                const LinearPicture small = downscalePhoto(photo, {37, 29}, fit);
                PixelateOptions options;
                options.colors = 11;
                options.mapping.space = space;
                options.mapping.dither = dither;
                options.mapping.strength = 0.75;
                const PixelatedPhoto sprite = pixelatePhoto(small, options);
                uint32_t hash =
                    fnv1a(2166136261u, sprite.image->bytes().data(), sprite.image->bytes().size());
                for (const ColorComponents& c : sprite.palette) {
                    const uint8_t rgb[] = {c.red, c.green, c.blue};
                    hash = fnv1a(hash, rgb, 3);
                }
                std::printf("%s %s %s %zu %08x\n", rawValue(fit).data(), rawValue(space).data(),
                            rawValue(dither).data(), sprite.palette.size(), unsigned(hash));
            }
    return 0;
}
