/*
 * Holds a rectangle of colours with a per-pixel membership mask, placed on the sprite by its
 * top-left origin. lift and fromImage build one from sprite pixels or from a picture. pixels_ and
 * mask_ are row-major with width_ × height_ entries each, indexed as y × width_ + x. covers,
 * colorAt, forEachPixel, selection and image read only masked pixels. flip and rotate rearrange
 * both arrays together, so each colour stays paired with its membership flag.
 */
#include "hosts/studio/drawing/FloatingPiece.h"

#include "kit/values/ContextDataManager.h"

namespace dotloom::drawing {

FloatingPiece FloatingPiece::lift(const platform::BitmapContext& picture,
                                  const SelectionMask& selection) {
    FloatingPiece piece;
    const std::optional<PixelBox> box = selection.box();
    if (!box) return piece;
    // The picture is only read here; ContextDataManager takes a non-const context.
    const ContextDataManager pixels(const_cast<platform::BitmapContext&>(picture));
    piece.origin_ = {box->left, box->top};
    piece.width_ = box->width();
    piece.height_ = box->height();
    // Every cell starts clear and outside the piece; only selected pixels inside the picture are
    // filled in.
    piece.pixels_.assign(size_t(piece.width_ * piece.height_), ColorComponents::clear);
    piece.mask_.assign(size_t(piece.width_ * piece.height_), 0);
    for (int64_t y = 0; y < piece.height_; ++y)
        for (int64_t x = 0; x < piece.width_; ++x) {
            const PixelPoint at{box->left + x, box->top + y};
            // Selected pixels beyond the picture's right or bottom edge stay out of the piece.
            if (!selection.contains(at) || at.x >= picture.width() || at.y >= picture.height())
                continue;
            piece.mask_[size_t(y * piece.width_ + x)] = 1;
            piece.pixels_[size_t(y * piece.width_ + x)] = pixels.colorComponents(at);
        }
    return piece;
}

FloatingPiece FloatingPiece::fromImage(const platform::Image& image, PixelPoint at) {
    FloatingPiece piece;
    piece.origin_ = at;
    piece.width_ = image.width();
    piece.height_ = image.height();
    piece.pixels_.reserve(size_t(piece.width_ * piece.height_));
    for (int64_t y = 0; y < piece.height_; ++y)
        for (int64_t x = 0; x < piece.width_; ++x) {
            const uint8_t* p = image.pixel(x, y);
            // The image's bytes are blue, green, red, opacity, taken as sRGB.
            piece.pixels_.push_back({platform::ColorSpace::sRGB, p[2], p[1], p[0], p[3]});
        }
    // Every pixel of the image belongs to the piece, transparent ones included.
    piece.mask_.assign(piece.pixels_.size(), 1);
    return piece;
}

bool FloatingPiece::covers(PixelPoint p) const {
    const int64_t x = p.x - origin_.x, y = p.y - origin_.y;
    // Bounds are checked before the mask is read, so any point off the piece gives false,
    // including points off the sprite.
    return x >= 0 && y >= 0 && x < width_ && y < height_ && mask_[size_t(y * width_ + x)];
}

ColorComponents FloatingPiece::colorAt(PixelPoint p) const {
    if (!covers(p)) return ColorComponents::clear;
    return pixels_[size_t((p.y - origin_.y) * width_ + (p.x - origin_.x))];
}

SelectionMask FloatingPiece::selection(int64_t width, int64_t height) const {
    SelectionMask mask(width, height);
    // SelectionMask::set ignores points outside the sprite, so any part of the piece that lies off
    // the sprite is left out.
    forEachPixel([&](PixelPoint p, const ColorComponents&) { mask.set(p, true); });
    return mask;
}

platform::ImageRef FloatingPiece::image() const {
    // Unmasked pixels keep zero in all four bytes.
    std::vector<uint8_t> bytes(size_t(width_ * height_ * 4), 0);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        if (!mask_[i]) continue;
        const ColorComponents& c = pixels_[i];
        bytes[i * 4] = c.blue;
        bytes[i * 4 + 1] = c.green;
        bytes[i * 4 + 2] = c.red;
        bytes[i * 4 + 3] = c.opacity;
    }
    return platform::Image::make(width_, height_, std::move(bytes));
}

void FloatingPiece::flip(bool vertically) {
    // A full copy is needed because a target cell may read a source cell that has already been
    // overwritten.
    FloatingPiece before = *this;
    for (int64_t y = 0; y < height_; ++y)
        for (int64_t x = 0; x < width_; ++x) {
            // A vertical flip reverses the rows, and a horizontal one reverses the columns.
            const int64_t fromX = vertically ? x : width_ - 1 - x;
            const int64_t fromY = vertically ? height_ - 1 - y : y;
            pixels_[size_t(y * width_ + x)] = before.pixels_[size_t(fromY * width_ + fromX)];
            mask_[size_t(y * width_ + x)] = before.mask_[size_t(fromY * width_ + fromX)];
        }
}

void FloatingPiece::rotate(bool clockwise) {
    FloatingPiece before = *this;
    std::swap(width_, height_);
    // Turned about its centre, so the piece stays where it was.
    origin_ = {before.origin_.x + (before.width_ - width_) / 2,
               before.origin_.y + (before.height_ - height_) / 2};
    for (int64_t y = 0; y < height_; ++y)
        for (int64_t x = 0; x < width_; ++x) {
            // Clockwise, target (x, y) takes source (y, oldHeight − 1 − x); anticlockwise, it
            // takes (oldWidth − 1 − y, x).
            const int64_t fromX = clockwise ? y : before.width_ - 1 - y;
            const int64_t fromY = clockwise ? before.height_ - 1 - x : x;
            pixels_[size_t(y * width_ + x)] = before.pixels_[size_t(fromY * before.width_ + fromX)];
            mask_[size_t(y * width_ + x)] = before.mask_[size_t(fromY * before.width_ + fromX)];
        }
}

} // namespace dotloom::drawing
