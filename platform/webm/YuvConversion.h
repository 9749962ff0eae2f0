#pragma once

#include "platform/graphics/Image.h"

#include <vpx/vpx_image.h>

// Between the image's straight-alpha BGRA and the 4:2:0 YUV planes VP9 codes
// (BT.601, studio range: what a decoder assumes when the file says nothing).
namespace platform::vp9 {

// The colour planes. Each 2 × 2 block's chroma is the mean of its visible
// pixels, so clear pixels do not tint the edges of a sprite.
void writeColourPlanes(const Image& image, vpx_image_t& yuv);

// The alpha as the brightness of a second picture, with neutral chroma.
void writeAlphaPlanes(const Image& image, vpx_image_t& yuv);

// A decoded frame back to BGRA; `alpha`, when given, supplies each pixel's alpha
// from its brightness, and otherwise every pixel is opaque.
std::vector<uint8_t> bgraFromPlanes(const vpx_image_t& colour, const vpx_image_t* alpha);

} // namespace platform::vp9
