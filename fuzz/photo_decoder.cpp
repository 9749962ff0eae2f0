// Photo files: PNG, JPEG, WebP and GIF through the readers the command uses, then the
// picture, when there is one, through the conversion to a small sprite. Every
// picture must be upright-sized within the limits, and every sprite must hold at
// most the colours asked for.
#include "fuzz/FuzzInput.h"
#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPixelator.h"
#include "platform/graphics/Png.h"
#include "platform/photo/Photo.h"

#include <set>

namespace {

using namespace dotloom;

// Options picked from the file's length, so the file itself stays a real file.
PixelateOptions optionsFor(size_t size, PixelSize& sprite, PhotoFit& fit) {
    sprite = {int64_t(size % 13 + 1), int64_t(size / 13 % 11 + 1)};
    fit = PhotoFit(size % 3);
    PixelateOptions options;
    options.colors = int(size % 7 + 2);
    options.mapping.dither = PhotoDither(size % 5);
    options.mapping.strength = double(size % 4) / 3;
    options.mapping.alphaThreshold = int(size % 255 + 1);
    if (size % 2) options.background = makeColor(uint8_t(size), 40, 200);
    return options;
}

void checkSprite(const platform::Image& sprite, const PixelatedPhoto& result, int colors) {
    FUZZ_CHECK(result.palette.size() <= size_t(colors));
    std::set<uint32_t> used;
    for (int64_t y = 0; y < sprite.height(); ++y)
        for (int64_t x = 0; x < sprite.width(); ++x) {
            const uint8_t* p = sprite.pixel(x, y);
            FUZZ_CHECK(p[3] == 0 || p[3] == 255);
            if (p[3]) used.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
        }
    FUZZ_CHECK(used.size() <= result.palette.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::PhotoDecodeResult decoded = platform::decodePhoto({data, size});
    if (!decoded.image) {
        FUZZ_CHECK(!decoded.error.empty());
        return 0;
    }
    const platform::Image& image = *decoded.image;
    FUZZ_CHECK(image.width() >= 1 && image.height() >= 1);
    FUZZ_CHECK(image.width() <= platform::pngMaxSide && image.height() <= platform::pngMaxSide);
    FUZZ_CHECK(image.width() * image.height() <= platform::pngMaxPixels);
    PixelSize sprite;
    PhotoFit fit = PhotoFit::contain;
    const PixelateOptions options = optionsFor(size, sprite, fit);
    const LinearPicture small = downscalePhoto(PhotoPixels::of(image), sprite, fit);
    FUZZ_CHECK(small.width == sprite.width && small.height == sprite.height);
    const PixelatedPhoto result = pixelatePhoto(small, options);
    FUZZ_CHECK(result.image && result.image->width() == sprite.width);
    checkSprite(*result.image, result, options.colors);
    return 0;
}
