// Palette strips: a picture one point tall becomes a palette, one colour a point.
// The input is a PNG (checksums repaired; a byte after its end chunk picks the
// scale) or, when it does not start like one, a scale byte, a width and height
// byte and raw pixels. Every colour of the palette then goes through the lighter
// and darker rules of each palette family.
#include "fuzz/FuzzInput.h"
#include "fuzz/PngChunks.h"
#include "kit/palette/ColorDerivation.h"
#include "kit/palette/Palette.h"
#include "platform/graphics/Png.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using dotloom::fuzz::FuzzInput;

constexpr uint8_t pngSignature[] = {0x89, 'P', 'N', 'G'};

double scaleFrom(FuzzInput& in) {
    static constexpr double scales[] = {1,
                                        2,
                                        3,
                                        0.5,
                                        0.25,
                                        1e-9,
                                        1e9,
                                        -1,
                                        std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};
    const size_t pick = in.choice(std::size(scales) + 1);
    return pick < std::size(scales) ? scales[pick] : in.value<double>();
}

platform::ImageRef pictureFrom(const uint8_t* data, size_t size, double& scale) {
    if (size >= 4 && std::equal(std::begin(pngSignature), std::end(pngSignature), data)) {
        const size_t end = dotloom::fuzz::endOfPng({data, size});
        std::vector<uint8_t> png(data, data + end);
        dotloom::fuzz::fixChunkChecksums(png);
        FuzzInput tail(data + end, size - end);
        scale = scaleFrom(tail);
        const auto decoded = platform::decodePng(png).image;
        return decoded ? decoded->withScale(scale) : nullptr;
    }
    FuzzInput in(data, size);
    scale = scaleFrom(in);
    const int64_t width = in.inRange(1, 256), height = in.inRange(1, 4);
    std::vector<uint8_t> pixels(size_t(width * height * 4));
    const auto bytes = in.take(pixels.size());
    std::copy(bytes.begin(), bytes.end(), pixels.begin());
    return platform::Image::make(width, height, std::move(pixels), scale);
}

void checkDerivations(const dotloom::ColorComponents& color) {
    using dotloom::SpecialCase;
    for (std::optional<SpecialCase> family :
         {std::optional<SpecialCase>{}, std::optional{SpecialCase::rrggbb},
          std::optional{SpecialCase::hhhhssbb}, std::optional{SpecialCase::rrrgggbb}}) {
        for (auto space : {platform::ColorSpace::sRGB, platform::ColorSpace::displayP3}) {
            dotloom::ColorComponents c = color;
            c.colorSpace = space;
            FUZZ_CHECK(dotloom::highlightColor(family, c).opacity == c.opacity);
            FUZZ_CHECK(dotloom::shadowColor(family, c).opacity == c.opacity);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double scale = 1;
    const platform::ImageRef image = pictureFrom(data, size, scale);
    if (!image) return 0;
    const auto palette = dotloom::Palette::fromImage("fuzz", *image, 8, {});
    if (!palette) return 0;
    FUZZ_CHECK(image->pointHeight() == 1.0);
    FUZZ_CHECK(palette->colors().size() == size_t(std::ceil(image->pointWidth())));
    for (const auto& color : palette->colors()) {
        // Read from premultiplied memory: no channel exceeds the opacity.
        FUZZ_CHECK(color.red <= color.opacity && color.green <= color.opacity &&
                   color.blue <= color.opacity);
        checkDerivations(color);
    }
    return 0;
}
