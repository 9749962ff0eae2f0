/*
 * Derives the one-step lighter and darker neighbours of a colour. For the two grid families,
 * rrggbb and rrrgggbb, each channel moves by its axis step and is clamped to 0 and 255. For any
 * other family, or none, the colour goes to sRGB hue-saturation-brightness, has its brightness or
 * saturation moved by hsbStep, and comes back. Both paths pass the input's opacity through
 * unchanged.
 */
#include "kit/palette/ColorDerivation.h"

#include "platform/graphics/ColorConversion.h"

#include <algorithm>

namespace dotloom {

namespace {

// One channel's grid: its level spacing and the highest value still below the top.
struct GridAxis {
    int step;
    // Each axis pairs this with its step so that lastStepUp + step is exactly 255 (170 + 85, 219 +
    // 36), so a step up never passes 255.
    int lastStepUp; // values up to this move up one step; above it they go to 255
};

constexpr GridAxis axis85{85, 170};
constexpr GridAxis axis36{36, 219};

bool isPure(const ColorComponents& c) {
    auto extreme = [](uint8_t v) { return v == 0 || v == 255; };
    return extreme(c.red) && extreme(c.green) && extreme(c.blue);
}

// A zero channel lifts only on pure colours, so a tinted colour keeps its hue.
uint8_t gridUp(uint8_t value, GridAxis axis, bool pure) {
    // With pure (255,0,0) on axis85 the zeros lift, giving (255,85,85). A tinted (170,0,0) is not
    // pure, so its zeros stay, and 170 <= 170 steps to 255, giving (255,0,0).
    if (value == 0) return pure ? static_cast<uint8_t>(axis.step) : 0;
    // On axis36, 200 <= 219 becomes 236, while 230 goes straight to 255 rather than to the
    // off-grid 266.
    if (value <= axis.lastStepUp) return static_cast<uint8_t>(value + axis.step);
    return 255;
}

uint8_t gridDown(uint8_t value, GridAxis axis) {
    // Shadowing clamps at 0: on axis36, 20 becomes 0 and 252 becomes 216.
    return value >= axis.step ? static_cast<uint8_t>(value - axis.step) : 0;
}

struct Grid {
    GridAxis redGreen;
    GridAxis blue;
};

Grid gridOf(SpecialCase family) {
    // Only grid families reach this, because isGrid filters them first; rrrgggbb uses finer red
    // and green with blue still in steps of 85.
    return family == SpecialCase::rrrgggbb ? Grid{axis36, axis85} : Grid{axis85, axis85};
}

// Purity is judged once on the input colour, so all three channels use the same rule for lifting
// zeros.
ColorComponents gridHighlight(Grid grid, const ColorComponents& c) {
    const bool pure = isPure(c);
    return makeColor(gridUp(c.red, grid.redGreen, pure), gridUp(c.green, grid.redGreen, pure),
                     gridUp(c.blue, grid.blue, pure), c.opacity);
}

ColorComponents gridShadow(Grid grid, const ColorComponents& c) {
    return makeColor(gridDown(c.red, grid.redGreen), gridDown(c.green, grid.redGreen),
                     gridDown(c.blue, grid.blue), c.opacity);
}

platform::HSB hsbOf(const ColorComponents& c) {
    const platform::Color rgb = platform::convertedToSRGB(uiColor(c));
    return platform::hsbFromRGB(rgb.red, rgb.green, rgb.blue);
}

ColorComponents colorFromHSB(const platform::HSB& hsb, uint8_t opacity) {
    const platform::RGB rgb = platform::rgbFromHSB(hsb);
    return makeColor(channelFromFraction(rgb.red), channelFromFraction(rgb.green),
                     channelFromFraction(rgb.blue), opacity);
}

// Darker colours gain brightness; colours already at full brightness lose
// saturation instead, moving towards white.
ColorComponents hsbHighlight(const ColorComponents& c) {
    platform::HSB hsb = hsbOf(c);
    // Brightness 0.8 becomes min(1.13333, 1) = 1. At brightness 1, saturation 0.5 becomes 0.16667.
    // White, at saturation 0, stays white.
    if (hsb.brightness < 1)
        hsb.brightness = std::min(hsb.brightness + hsbStep, 1.0);
    else
        hsb.saturation = std::max(hsb.saturation - hsbStep, 0.0);
    return colorFromHSB(hsb, c.opacity);
}

ColorComponents hsbShadow(const ColorComponents& c) {
    platform::HSB hsb = hsbOf(c);
    // Only brightness drops, so hue and saturation survive and black stays black.
    hsb.brightness = std::max(hsb.brightness - hsbStep, 0.0);
    return colorFromHSB(hsb, c.opacity);
}

bool isGrid(std::optional<SpecialCase> family) {
    return family == SpecialCase::rrggbb || family == SpecialCase::rrrgggbb;
}

} // namespace

uint8_t channelFromFraction(double fraction) {
    // The negated test also sends NaN to 0, not only zero and negatives.
    if (!(fraction > 0)) return 0;
    if (fraction >= 1) return 255;
    // Truncation, not rounding: 0.5 gives 127.5, which becomes 127.
    return static_cast<uint8_t>(fraction * 255);
}

ColorComponents highlightColor(std::optional<SpecialCase> family, const ColorComponents& color) {
    // *family is read only after isGrid has found it set to a grid family.
    return isGrid(family) ? gridHighlight(gridOf(*family), color) : hsbHighlight(color);
}

ColorComponents shadowColor(std::optional<SpecialCase> family, const ColorComponents& color) {
    return isGrid(family) ? gridShadow(gridOf(*family), color) : hsbShadow(color);
}

} // namespace dotloom
