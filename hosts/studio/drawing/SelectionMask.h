#pragma once

#include "hosts/studio/drawing/ShapeBox.h"
#include "kit/values/PixelPoint.h"
#include "platform/graphics/BitmapContext.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace dotloom::drawing {

// Which pixels of a sprite are selected: one flag a pixel. An empty mask means
// no selection. Masks are plain values, so an undo step keeps the one before.
class SelectionMask {
  public:
    enum class Combine { replace, add, subtract };

    SelectionMask() = default;
    // Nothing selected on a width × height sprite.
    SelectionMask(int64_t width, int64_t height);

    static SelectionMask all(int64_t width, int64_t height);
    // The part of `box` on the sprite.
    static SelectionMask rectangle(int64_t width, int64_t height, const PixelBox& box);
    // The pixels of the colour at `start`: those joined to it edge to edge when
    // `contiguous`, else all of that colour. Nothing for a start off the picture.
    static SelectionMask wand(const platform::BitmapContext& picture, PixelPoint start,
                              bool contiguous);
    // The pixels a freehand path encloses, the path's own pixels included; the
    // path is closed from its last point back to its first.
    static SelectionMask lasso(int64_t width, int64_t height, const std::vector<PixelPoint>& path);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    bool contains(PixelPoint p) const {
        return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_ &&
               flags_[size_t(p.y * width_ + p.x)] != 0;
    }
    void set(PixelPoint p, bool selected);
    bool empty() const;
    // The smallest box holding every selected pixel; absent when none is.
    std::optional<PixelBox> box() const;

    // `other` (of the same size) replaces, joins or is taken out of this one.
    void combine(const SelectionMask& other, Combine how);
    void invert();

    friend bool operator==(const SelectionMask&, const SelectionMask&) = default;

  private:
    int64_t width_ = 0, height_ = 0;
    std::vector<uint8_t> flags_;
};

} // namespace dotloom::drawing
