#pragma once

#include "kit/photo/LinearPicture.h"
#include "kit/photo/PerceptualColor.h"
#include "kit/values/ColorComponents.h"

#include <vector>

namespace dotloom {

inline constexpr int photoMinColors = 2;
inline constexpr int photoMaxColors = 256;

// Whether a downscaled pixel shows in the sprite: its coverage, as 0 to 255,
// reaches `alphaThreshold`. The rest become clear.
bool isVisible(const LinearPixel& pixel, int alphaThreshold);

// The sRGB colour, opaque, nearest a linear one (clamped to the sRGB range).
ColorComponents srgbColor(const LinearRgb& rgb);
PerceptualColor perceptualColor(PerceptualSpace space, const ColorComponents& color);

// At most `count` opaque colours (clamped to 2 to 256) that stand for the visible
// pixels with the least squared error in `space`: boxes of pixels split where the
// split lowers the error most, then a few rounds of k-means. Fewer when the picture
// has fewer colours; none when no pixel is visible. Ordered dark to light.
std::vector<ColorComponents> choosePhotoPalette(const LinearPicture& picture, int count,
                                                PerceptualSpace space, int alphaThreshold);

} // namespace dotloom
