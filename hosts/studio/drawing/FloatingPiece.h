#pragma once

#include "hosts/studio/drawing/SelectionMask.h"
#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <vector>

namespace dotloom::drawing {

// A piece of picture lifted off the sprite (or pasted): its pixels, which of them
// belong to it, and where its top-left corner is now. It moves freely, also partly
// off the sprite, without wrapping; only landing writes it back.
class FloatingPiece {
  public:
    FloatingPiece() = default;
    // The selected pixels of `picture` inside the selection's box; an empty
    // selection gives an empty piece.
    static FloatingPiece lift(const platform::BitmapContext& picture,
                              const SelectionMask& selection);
    // The whole of `image` (every pixel belongs) with its top-left at `at`.
    static FloatingPiece fromImage(const platform::Image& image, PixelPoint at);

    bool empty() const { return width_ == 0 || height_ == 0; }
    PixelPoint origin() const { return origin_; }
    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    PixelBox box() const {
        return {origin_.x, origin_.y, origin_.x + width_ - 1, origin_.y + height_ - 1};
    }
    void moveBy(int64_t dx, int64_t dy) { origin_ = {origin_.x + dx, origin_.y + dy}; }
    void moveTo(PixelPoint origin) { origin_ = origin; }

    // Whether the piece covers sprite pixel `p`, and with what.
    bool covers(PixelPoint p) const;
    ColorComponents colorAt(PixelPoint p) const;
    // Calls `visit(spritePixel, colour)` for each pixel of the piece.
    template <class Visit> void forEachPixel(Visit visit) const {
        for (int64_t y = 0; y < height_; ++y)
            for (int64_t x = 0; x < width_; ++x)
                if (mask_[size_t(y * width_ + x)])
                    visit(PixelPoint{origin_.x + x, origin_.y + y},
                          pixels_[size_t(y * width_ + x)]);
    }
    // Where the piece lies now, as a selection of a width × height sprite.
    SelectionMask selection(int64_t width, int64_t height) const;
    // The piece as a picture of its box; pixels outside it are clear.
    platform::ImageRef image() const;

    // In place, about the piece's own box.
    void flip(bool vertically);
    void rotate(bool clockwise);

    friend bool operator==(const FloatingPiece&, const FloatingPiece&) = default;

  private:
    PixelPoint origin_;
    int64_t width_ = 0, height_ = 0;
    std::vector<ColorComponents> pixels_;
    std::vector<uint8_t> mask_;
};

} // namespace dotloom::drawing
