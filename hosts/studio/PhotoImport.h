#pragma once

#include "hosts/studio/StudioHost.h"
#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPixelator.h"
#include "kit/photo/PhotoPixels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dotloom {

// What a person chose in the photo dialog (or a script's importPhoto step).
struct PhotoImportOptions {
    // The sprite's size; a height of 0 keeps the photo's shape with `width` as the
    // longer side.
    PixelSize size{32, 0};
    PhotoFit fit = PhotoFit::contain;
    // A built-in palette's name, "current" for the Studio's palette, or empty to
    // choose `colors` colours from the photo.
    std::string palette;
    int colors = 16;
    PhotoMapping mapping;
    std::optional<ColorComponents> background;
};

// Why a decoded photo of this many pixels cannot be imported (the command's limits),
// or empty when it can.
std::string photoSizeProblem(int64_t width, int64_t height);

// The palette value that means the Studio's own palette.
inline constexpr const char* currentPaletteName = "current";

// A photo on its way into the Studio: it keeps the decoded pixels, and for a live
// preview downscales them only when the size or fit changes; colours, dither and
// alpha are worked out again on the small picture, which takes a moment.
class PhotoImport {
  public:
    // The photo's straight 8-bit pixels, rows top first. Absent when the bytes do
    // not hold width × height pixels.
    static std::optional<PhotoImport> make(std::vector<uint8_t> bytes, int64_t width,
                                           int64_t height, ChannelOrder order);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }

    // The sprite the options make, or empty with `error()` saying why (a size,
    // count or palette out of range). Valid until the next call.
    const PixelatedPhoto& preview(const PhotoImportOptions& options, const StudioHost& studio);
    const std::string& error() const { return error_; }

    // The sprite size the options give for this photo.
    PixelSize spriteSize(const PhotoImportOptions& options) const;

  private:
    PhotoImport() = default;
    PhotoPixels pixels() const { return {bytes_, width_, height_, order_}; }
    bool check(const PhotoImportOptions& options);
    std::optional<std::vector<ColorComponents>> paletteColors(const PhotoImportOptions& options,
                                                              const StudioHost& studio);

    std::vector<uint8_t> bytes_;
    int64_t width_ = 0;
    int64_t height_ = 0;
    ChannelOrder order_ = ChannelOrder::rgba;
    // The downscale and the size and fit it was made for.
    LinearPicture small_;
    PixelSize smallSize_{0, 0};
    PhotoFit smallFit_ = PhotoFit::contain;
    PixelatedPhoto preview_;
    std::string error_;
};

// Makes a previewed photo the sprite, in place of every frame, as one undoable step
// named "Import Photo". With colours chosen from the photo, they become the current
// palette. False, with nothing changed, for an empty preview.
bool importPhoto(StudioHost& studio, const PixelatedPhoto& photo, const PhotoImportOptions& options,
                 std::string paletteName);

} // namespace dotloom
