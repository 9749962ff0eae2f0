/*
 * Stores a selection as one flag per sprite pixel, row-major, built from a rectangle, a colour
 * match or a closed path. Every builder starts from an empty mask of the sprite's size and sets
 * flags through bounds-checked writes, so points off the sprite are dropped. combine merges masks
 * of equal size pixel by pixel, box finds the bounds of the selected pixels and invert flips every
 * flag.
 */
#include "hosts/studio/drawing/SelectionMask.h"

#include "hosts/studio/drawing/LineRule.h"
#include "kit/values/ContextDataManager.h"

#include <algorithm>

namespace dotloom::drawing {

SelectionMask::SelectionMask(int64_t width, int64_t height)
    : width_(std::max<int64_t>(width, 0)), height_(std::max<int64_t>(height, 0)),
      flags_(size_t(width_ * height_), 0) {}

SelectionMask SelectionMask::all(int64_t width, int64_t height) {
    SelectionMask mask(width, height);
    std::fill(mask.flags_.begin(), mask.flags_.end(), 1);
    return mask;
}

SelectionMask SelectionMask::rectangle(int64_t width, int64_t height, const PixelBox& box) {
    SelectionMask mask(width, height);
    // The box is clipped to the sprite, so a box partly off it selects only the overlap and a box
    // fully off it selects nothing.
    for (int64_t y = std::max<int64_t>(box.top, 0); y <= std::min(box.bottom, height - 1); ++y)
        for (int64_t x = std::max<int64_t>(box.left, 0); x <= std::min(box.right, width - 1); ++x)
            mask.flags_[size_t(y * width + x)] = 1;
    return mask;
}

SelectionMask SelectionMask::wand(const platform::BitmapContext& picture, PixelPoint start,
                                  bool contiguous) {
    const int64_t width = picture.width(), height = picture.height();
    SelectionMask mask(width, height);
    // A start point off the sprite selects nothing.
    if (start.x < 0 || start.y < 0 || start.x >= width || start.y >= height) return mask;
    const ContextDataManager pixels(const_cast<platform::BitmapContext&>(picture));
    const ColorComponents colour = pixels.colorComponents(start);
    // A non-contiguous selection takes every pixel of exactly the start colour, wherever it is.
    if (!contiguous) {
        for (int64_t y = 0; y < height; ++y)
            for (int64_t x = 0; x < width; ++x)
                if (pixels.colorComponents({x, y}) == colour) mask.set({x, y}, true);
        return mask;
    }
    std::vector<PixelPoint> pending{start};
    // Pixels are marked when pushed, so each enters the stack at most once; the fill spreads to
    // the four edge neighbours only, not to diagonals.
    mask.set(start, true);
    while (!pending.empty()) {
        const PixelPoint p = pending.back();
        pending.pop_back();
        for (const PixelPoint next : {PixelPoint{p.x + 1, p.y}, PixelPoint{p.x - 1, p.y},
                                      PixelPoint{p.x, p.y + 1}, PixelPoint{p.x, p.y - 1}}) {
            if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= height) continue;
            if (mask.contains(next) || !(pixels.colorComponents(next) == colour)) continue;
            mask.set(next, true);
            pending.push_back(next);
        }
    }
    return mask;
}

SelectionMask SelectionMask::lasso(int64_t width, int64_t height,
                                   const std::vector<PixelPoint>& path) {
    SelectionMask mask(width, height);
    if (path.empty()) return mask;
    // Pixel centres inside the closed path, by the even-odd rule along each row.
    const size_t count = path.size();
    for (int64_t y = 0; y < height; ++y) {
        std::vector<double> crossings;
        for (size_t i = 0; i < count; ++i) {
            const PixelPoint a = path[i], b = path[(i + 1) % count];
            // An edge counts only when its ends lie on opposite sides of y, with y itself counted
            // as below. A vertex shared by two edges is therefore not counted twice, and
            // horizontal edges are skipped.
            if ((a.y <= y) == (b.y <= y)) continue;
            // This is where the edge meets row y: for the edge from (0, 0) to (4, 4), row 2
            // crosses at x = 2.
            crossings.push_back(double(a.x) +
                                double(y - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Crossings pair up in sorted order, and the pixels between each pair are inside.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int64_t x = 0; x < width; ++x)
                if (double(x) >= crossings[i] && double(x) <= crossings[i + 1])
                    mask.set({x, y}, true);
    }
    // The outline itself is added, closing edge included, so path pixels the row test misses are
    // still selected, and so is a one-point path.
    for (size_t i = 0; i < count; ++i)
        for (const PixelPoint p : linePixels(path[i], path[(i + 1) % count]))
            mask.set(p, true);
    return mask;
}

void SelectionMask::set(PixelPoint p, bool selected) {
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return;
    flags_[size_t(p.y * width_ + p.x)] = selected ? 1 : 0;
}

bool SelectionMask::empty() const {
    return std::find(flags_.begin(), flags_.end(), 1) == flags_.end();
}

std::optional<PixelBox> SelectionMask::box() const {
    std::optional<PixelBox> box;
    for (int64_t y = 0; y < height_; ++y)
        for (int64_t x = 0; x < width_; ++x) {
            // Rows are scanned top to bottom, so the first hit sets top and each later hit moves
            // bottom to its row.
            if (!flags_[size_t(y * width_ + x)]) continue;
            if (!box) box = PixelBox{x, y, x, y};
            box->left = std::min(box->left, x);
            box->right = std::max(box->right, x);
            box->bottom = y;
        }
    return box;
}

void SelectionMask::combine(const SelectionMask& other, Combine how) {
    // Replacing, or combining with a mask of another size, copies other; subtracting across sizes
    // changes nothing.
    if (how == Combine::replace || width_ != other.width_ || height_ != other.height_) {
        if (how != Combine::subtract) *this = other;
        return;
    }
    for (size_t i = 0; i < flags_.size(); ++i)
        flags_[i] = how == Combine::add ? (flags_[i] | other.flags_[i])
                                        : (flags_[i] & uint8_t(other.flags_[i] ^ 1));
}

void SelectionMask::invert() {
    // Flags are only ever 0 or 1, so xor with 1 flips the selection.
    for (uint8_t& flag : flags_)
        flag ^= 1;
}

} // namespace dotloom::drawing
