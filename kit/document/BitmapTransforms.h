#pragma once

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

#include <cstdint>

namespace dotloom {

// Whole-picture moves of pixel bytes. Every pixel keeps its four bytes exactly:
// nothing is blended, premultiplied or resampled.

// Mirrors the bitmap in place: top and bottom exchange when `vertically`, left and
// right otherwise.
void flipPixels(platform::BitmapContext& context, bool vertically);

// Turns `snapshot` (the bitmap's own picture) a quarter turn about the bitmap's
// centre into `context`, clockwise or not. With k = ⌊(W + H)/2⌋ and
// m = ⌊(H − W)/2⌋, clockwise sends (x, y) to (k − 1 − y, x + m) and
// counter-clockwise is its exact inverse, (x, y) to (y − m, k − 1 − x): for a
// square, or when W + H is even, the true quarter turns; otherwise the turn lands
// half a pixel up and left of the grid, and the two directions still undo each
// other. Pixels landing off the bitmap are lost; pixels that receive none are clear.
void rotatePixels(platform::BitmapContext& context, const platform::Image& snapshot,
                  bool clockwise);

// Draws `sprite` shifted by (dx, dy) with wrap-around: four copies at (dx, dy),
// (x′, dy), (dx, y′) and (x′, y′), where x′ is dx − W for dx > 0 and dx + W
// otherwise (likewise y′). Whatever no copy covers becomes clear.
void moveWrapped(platform::BitmapContext& context, const platform::Image& sprite, int64_t dx,
                 int64_t dy);

} // namespace dotloom
