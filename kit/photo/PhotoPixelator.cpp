/*
 * Turns a small linear-light picture into sprite pixels. If a background is set, overBackground
 * first lays the picture over that colour. The palette is then either the one given or one chosen
 * from the picture that is used. Finally mapPhotoToPalette maps each pixel to that palette.
 */
#include "kit/photo/PhotoPixelator.h"

#include "kit/photo/LinearLight.h"
#include "kit/photo/PhotoPalette.h"

namespace dotloom {

// Composites each pixel over the background with straight alpha. Example: half-covered red over
// opaque white gives shown 0.5 and alpha 1, so red stays 1 and green becomes 0.5 in linear light.
LinearPicture overBackground(const LinearPicture& picture, const ColorComponents& background) {
    const float under = float(background.opacity) / 255;
    const float red = linearFromSrgb(background.red), green = linearFromSrgb(background.green),
                blue = linearFromSrgb(background.blue);
    LinearPicture result = picture;
    for (LinearPixel& p : result.pixels) {
        const float shown = under * (1 - p.alpha), alpha = p.alpha + shown;
        // A clear pixel over a clear background stays as it is, which avoids dividing by zero.
        if (alpha <= 0) continue;
        p = {(p.red * p.alpha + red * shown) / alpha, (p.green * p.alpha + green * shown) / alpha,
             (p.blue * p.alpha + blue * shown) / alpha, alpha};
    }
    return result;
}

PixelatedPhoto pixelatePhoto(const LinearPicture& picture, const PixelateOptions& options) {
    if (picture.empty()) return {};
    const LinearPicture& source = picture;
    LinearPicture composed;
    if (options.background) composed = overBackground(picture, *options.background);
    // composed is filled only when a background is set, so it is read only in that case.
    const LinearPicture& used = options.background ? composed : source;
    std::vector<ColorComponents> palette =
        options.palette ? *options.palette
                        : choosePhotoPalette(used, options.colors, options.mapping.space,
                                             options.mapping.alphaThreshold);
    platform::ImageRef image = mapPhotoToPalette(used, palette, options.mapping);
    return {std::move(image), std::move(palette)};
}

} // namespace dotloom
