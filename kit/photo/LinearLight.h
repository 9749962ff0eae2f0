#pragma once

#include <array>
#include <cstdint>

// The sRGB transfer function on 8-bit channels: light adds up, and averages are
// taken, in linear light; pictures are stored in sRGB.
namespace dotloom {

// The linear intensity, 0 to 1, of an sRGB channel value; the table of all 256, for
// loops over many pixels.
float linearFromSrgb(uint8_t channel);
const std::array<float, 256>& linearFromSrgbTable();

// The sRGB channel value whose intensity is nearest `linear` (clamped to 0 to 1).
uint8_t srgbFromLinear(double linear);

} // namespace dotloom
