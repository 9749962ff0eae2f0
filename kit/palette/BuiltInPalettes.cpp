// The four shared palettes. Function-local statics give the once-only, thread-safe
// construction on first use.

#include "kit/palette/ColorDerivation.h"
#include "kit/palette/Palette.h"
#include "platform/graphics/ColorConversion.h"

#include <cmath>

namespace dotloom {

namespace {

ColorComponents hex(uint32_t rgb) {
    return makeColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
}

std::vector<ColorComponents> dl16Colors() {
    std::vector<ColorComponents> colors;
    for (uint32_t rgb :
         {0xFFFFFFu, 0xAAAAAAu, 0x555555u, 0x000000u, 0xB22419u, 0xFF3329u, 0xFF9400u, 0xFFCC00u,
          0x38A13Du, 0x4CD963u, 0x4BBEFFu, 0x147AF5u, 0x5957D6u, 0xFF80C6u, 0xE6B98Cu, 0x8C5A28u})
        colors.push_back(hex(rgb));
    return colors;
}

// Red outermost, blue innermost, each over its own list of levels.
std::vector<ColorComponents> gridColors(int redGreenLevels, int redGreenStep) {
    std::vector<ColorComponents> colors;
    for (int r = 0; r < redGreenLevels; ++r)
        for (int g = 0; g < redGreenLevels; ++g)
            for (int b = 0; b < 4; ++b)
                colors.push_back(makeColor(uint8_t(r * redGreenStep), uint8_t(g * redGreenStep),
                                           uint8_t(b * 85), 255));
    return colors;
}

// 1, 0.66667, 0.33334, 0.00001: one fused multiply-add each, as the palette was
// first generated.
double level(int j) {
    return std::fma(-double(j), hsbStep, 1.0);
}

ColorComponents fromHSB(double h, double s, double v) {
    const platform::RGB rgb = platform::rgbFromHSB({h, s, v});
    return makeColor(channelFromFraction(rgb.red), channelFromFraction(rgb.green),
                     channelFromFraction(rgb.blue), 255);
}

std::vector<ColorComponents> hhhhssbbColors() {
    std::vector<ColorComponents> colors;
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 3; ++v)
            for (int h = 0; h < 16; ++h)
                colors.push_back(fromHSB(h * 0.0625, level(s), level(v)));
    for (int v = 0; v < 4; ++v)
        colors.push_back(fromHSB(0, 0, level(v)));
    return colors;
}

} // namespace

const std::shared_ptr<Palette>& Palette::dl16() {
    static const auto palette =
        std::make_shared<Palette>("DL 16", std::nullopt, dl16Colors(), 1, std::vector<int64_t>{});
    return palette;
}

const std::shared_ptr<Palette>& Palette::rrggbb() {
    static const auto palette = std::make_shared<Palette>(
        "RRGGBB", SpecialCase::rrggbb, gridColors(4, 85), 8, std::vector<int64_t>{});
    return palette;
}

const std::shared_ptr<Palette>& Palette::hhhhssbb() {
    static const auto palette = std::make_shared<Palette>(
        "HHHHSSBB", SpecialCase::hhhhssbb, hhhhssbbColors(), 8, std::vector<int64_t>{});
    return palette;
}

const std::shared_ptr<Palette>& Palette::rrrgggbb() {
    static const auto palette = std::make_shared<Palette>(
        "RRRGGGBB", SpecialCase::rrrgggbb, gridColors(8, 36), 8, std::vector<int64_t>{});
    return palette;
}

} // namespace dotloom
