/*
 * Turns a decoded photo into a sprite. make keeps the photo's bytes after checking its size.
 * preview validates the options, picks palette colours, downscales and pixelates. importPhoto
 * opens the result in the studio and sets the palette. preview caches the downscaled photo by size
 * and fit, so previews that change only colours or dithering skip the slow step. Failures leave a
 * message in error_ and an empty preview.
 */
#include "hosts/studio/PhotoImport.h"

#include "kit/photo/PhotoPalette.h"
#include "platform/graphics/Png.h"

namespace dotloom {

namespace {

// The colours side by side in one row, as straight BGRA.
platform::ImageRef paletteStrip(const std::vector<ColorComponents>& colors) {
    // Each colour becomes four bytes in B, G, R, A order, making an image colors.size() wide and 1
    // high.
    std::vector<uint8_t> bgra;
    bgra.reserve(colors.size() * 4);
    for (const ColorComponents& c : colors)
        bgra.insert(bgra.end(),
                    {uint8_t(c.blue), uint8_t(c.green), uint8_t(c.red), uint8_t(c.opacity)});
    return platform::Image::make(int64_t(colors.size()), 1, std::move(bgra));
}

} // namespace

std::string photoSizeProblem(int64_t width, int64_t height) {
    // An empty string means acceptable: each side is 1 to pngMaxSide, and the area is at most
    // pngMaxPixels.
    if (width >= 1 && height >= 1 && width <= platform::pngMaxSide &&
        height <= platform::pngMaxSide && width * height <= platform::pngMaxPixels)
        return {};
    return "That photo is " + std::to_string(width) + " × " + std::to_string(height) +
           " pixels; photos up to " + std::to_string(platform::pngMaxSide) + " pixels a side and " +
           std::to_string(platform::pngMaxPixels) + " in all can be imported.";
}

std::optional<PhotoImport> PhotoImport::make(std::vector<uint8_t> bytes, int64_t width,
                                             int64_t height, ChannelOrder order) {
    PhotoImport photo;
    photo.bytes_ = std::move(bytes);
    photo.width_ = width;
    photo.height_ = height;
    photo.order_ = order;
    // Rejected sizes never reach pixels(), and the bytes must form a valid pixel view.
    if (!photoSizeProblem(width, height).empty() || !photo.pixels().valid()) return std::nullopt;
    return photo;
}

PixelSize PhotoImport::spriteSize(const PhotoImportOptions& options) const {
    // A height of 0 means only the width was given, and the height follows from the photo's shape.
    if (options.size.height > 0) return options.size;
    return photoSizeKeepingShape(options.size.width, width_, height_);
}

bool PhotoImport::check(const PhotoImportOptions& options) {
    const auto side = [](int64_t value) { return value >= 1 && value <= photoMaxSide; };
    const std::string range = std::to_string(photoMaxSide);
    // Height 0 is allowed here, since spriteSize derives it.
    if (!side(options.size.width) || (options.size.height != 0 && !side(options.size.height)))
        error_ = "A sprite is 1 to " + range + " pixels a side.";
    else if (options.palette.empty() &&
             (options.colors < photoMinColors || options.colors > photoMaxColors))
        error_ = "Choose " + std::to_string(photoMinColors) + " to " +
                 std::to_string(photoMaxColors) + " colours.";
    else if (!(options.mapping.strength >= 0 && options.mapping.strength <= 1))
        error_ = "The dither strength is 0 to 1.";
    else if (options.mapping.alphaThreshold < 1 || options.mapping.alphaThreshold > 255)
        error_ = "The alpha threshold is 1 to 255.";
    else
        error_.clear();
    return error_.empty();
}

std::optional<std::vector<ColorComponents>>
PhotoImport::paletteColors(const PhotoImportOptions& options, const StudioHost& studio) {
    // With no named palette, the result is an empty list: preview then leaves pixelate.palette
    // unset and passes only options.colors.
    if (options.palette.empty()) return std::vector<ColorComponents>{};
    const PaletteRef palette = options.palette == currentPaletteName
                                   ? studio.palette()
                                   : StudioHost::builtInPalette(options.palette);
    if (!palette) {
        error_ = "There is no palette called \"" + options.palette + "\".";
        return std::nullopt;
    }
    return palette->colors();
}

const PixelatedPhoto& PhotoImport::preview(const PhotoImportOptions& options,
                                           const StudioHost& studio) {
    // Cleared first, so every early return below hands back an empty preview.
    preview_ = {};
    if (!check(options)) return preview_;
    auto colors = paletteColors(options, studio);
    if (!colors) return preview_;
    // The downscale is the slow part on a large photo: only a new size or fit redoes it.
    const PixelSize size = spriteSize(options);
    // small_.empty() forces the first downscale even when the size and fit match the defaults.
    if (small_.empty() || size != smallSize_ || options.fit != smallFit_) {
        small_ = downscalePhoto(pixels(), size, options.fit);
        smallSize_ = size;
        smallFit_ = options.fit;
    }
    PixelateOptions pixelate;
    if (!options.palette.empty()) pixelate.palette = std::move(*colors);
    pixelate.colors = options.colors;
    pixelate.mapping = options.mapping;
    pixelate.background = options.background;
    preview_ = pixelatePhoto(small_, pixelate);
    if (!preview_.image) error_ = "That photo could not be converted.";
    return preview_;
}

bool importPhoto(StudioHost& studio, const PixelatedPhoto& photo, const PhotoImportOptions& options,
                 std::string paletteName) {
    // Opening the image under "Import Photo" gives one named history step; with no image, nothing
    // is changed.
    if (!photo.image || !studio.openImage(*photo.image, "Import Photo")) return false;
    // Colours chosen from the photo become the studio's palette through a one-row strip. A named
    // palette other than the current one is switched to instead.
    if (options.palette.empty() && !photo.palette.empty()) {
        // As a palette made from a picture, which the page keeps by its colours.
        const auto strip = paletteStrip(photo.palette);
        if (strip) studio.setPaletteFromImage(*strip, std::move(paletteName));
    } else if (options.palette != currentPaletteName) {
        studio.setPalette(options.palette);
    }
    return true;
}

} // namespace dotloom
