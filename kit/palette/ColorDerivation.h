#pragma once

#include "kit/palette/SpecialCase.h"
#include "kit/values/ColorComponents.h"

#include <optional>

namespace dotloom {

// Step used by every hue-saturation-brightness rule. Deliberately a little less
// than a third: stored palettes and sprites were made with exactly this value.
inline constexpr double hsbStep = 0.33333;

// The lighter and darker neighbours of a colour for a palette family (absent:
// a hand-made or image palette).
ColorComponents highlightColor(std::optional<SpecialCase> family, const ColorComponents& color);
ColorComponents shadowColor(std::optional<SpecialCase> family, const ColorComponents& color);

// A fraction becomes a channel by scaling and truncation toward zero; values
// outside [0, 1] (out-of-gamut Display P3 input) are clamped.
uint8_t channelFromFraction(double fraction);

} // namespace dotloom
