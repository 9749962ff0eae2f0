#pragma once

#include "kit/photo/LinearPicture.h"
#include "kit/photo/PhotoPixels.h"
#include "kit/values/PixelPoint.h"

#include <optional>
#include <string_view>

namespace dotloom {

// How a photo of one shape fills a sprite of another: whole and centred with clear
// padding (`contain`), filling it with the overflow cropped evenly (`cover`), or
// squeezed to fit (`stretch`).
enum class PhotoFit { contain, cover, stretch };

// "contain", "cover" and "stretch"; any other text gives nothing.
std::optional<PhotoFit> photoFitFromRaw(std::string_view raw);
std::string_view rawValue(PhotoFit fit);

// The largest sprite side a photo is converted to, as for any sprite.
inline constexpr int64_t photoMaxSide = 256;

// A sprite size whose longer side is `longerSide` and whose shape is the photo's
// (each side at least 1).
PixelSize photoSizeKeepingShape(int64_t longerSide, int64_t photoWidth, int64_t photoHeight);

// The photo resampled to `size` by averaging the area each sprite pixel covers, in
// linear light and weighted by coverage, so a clear pixel's colour never bleeds into
// its neighbours. Empty for invalid pixels or a size outside 1 to photoMaxSide.
LinearPicture downscalePhoto(const PhotoPixels& photo, PixelSize size, PhotoFit fit);

} // namespace dotloom
