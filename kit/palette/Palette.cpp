/*
 * Builds palettes and reads one from a one-point-tall image. The image is drawn into a fresh
 * buffer one pixel high with copy blending. Each pixel's bytes are read as blue, green, red, alpha
 * and premultiplied, and the colours become a palette with no special case. Highlight and shadow
 * pass the palette's special case to the colour derivation rules, so a grid palette steps on its
 * grid.
 */
#include "kit/palette/Palette.h"

#include "kit/palette/ColorDerivation.h"
#include "platform/graphics/BitmapContext.h"

#include <cmath>

namespace dotloom {

Palette::Palette(std::string name, std::optional<SpecialCase> specialCase,
                 std::vector<ColorComponents> colors, int64_t defaultGroupLength,
                 std::vector<int64_t> groupLengths)
    : name_(std::move(name)), specialCase_(specialCase), colors_(std::move(colors)),
      defaultGroupLength_(defaultGroupLength), groupLengths_(std::move(groupLengths)) {}

namespace {

// Renders the image at one pixel a point, as drawing it into a fresh offscreen
// buffer would. Null when the buffer would be too large.
platform::BitmapContextRef renderAtOnePixelPerPoint(const platform::Image& image) {
    // The width rounds up, so a 3.2-point image fills a buffer 4 pixels wide.
    const double width = std::ceil(image.pointWidth());
    // The negated test rejects zero, negative and NaN widths together.
    if (!(width >= 1) || width > double(platform::BitmapContext::maxSide)) return nullptr;
    auto context = platform::BitmapContext::make(static_cast<int64_t>(width), 1);
    if (!context) return nullptr;
    // Copy blending writes source pixels as they are, so the buffer's initial contents do not mix
    // in.
    context->drawImage(image, {0, 0, image.pointWidth(), 1},
                       platform::BitmapContext::BlendMode::copy);
    return context;
}

// Offscreen buffers hold premultiplied colour, and palettes read from images keep
// the colours exactly as such a buffer stores them.
uint8_t premultiplied(uint8_t channel, uint8_t alpha) {
    // Adding 127 before dividing rounds to nearest. Channel 200 at alpha 128 gives 25727 / 255 =
    // 100. At alpha 255 the channel is unchanged.
    return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

} // namespace

std::shared_ptr<Palette> Palette::fromImage(std::string name, const platform::Image& image,
                                            int64_t defaultGroupLength,
                                            std::vector<int64_t> groupLengths) {
    // The height must be exactly 1.0, so 1.5 or 2 points are refused rather than cropped.
    if (image.pointHeight() != 1.0) return nullptr;
    const platform::BitmapContextRef context = renderAtOnePixelPerPoint(image);
    if (!context) return nullptr;
    const int64_t bytesPerPixel = context->bitsPerPixel() / 8;
    std::vector<ColorComponents> colors;
    colors.reserve(static_cast<size_t>(context->width()));
    for (int64_t x = 0; x < context->width(); ++x) {
        // Pixels are read one row only, stepping by the buffer's own byte width per pixel.
        const uint8_t* p = context->data() + x * bytesPerPixel;
        // Bytes 2, 1 and 0 are red, green and blue, and byte 3 is alpha, which also becomes the
        // opacity unchanged.
        colors.push_back(makeColor(premultiplied(p[2], p[3]), premultiplied(p[1], p[3]),
                                   premultiplied(p[0], p[3]), p[3]));
    }
    return std::make_shared<Palette>(std::move(name), std::nullopt, std::move(colors),
                                     defaultGroupLength, std::move(groupLengths));
}

ColorComponents Palette::highlight(const ColorComponents& color) const {
    return highlightColor(specialCase_, color);
}

ColorComponents Palette::shadow(const ColorComponents& color) const {
    return shadowColor(specialCase_, color);
}

} // namespace dotloom
