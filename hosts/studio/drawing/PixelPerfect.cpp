/*
 * Watches the last two kept stroke pixels and reports an L-shaped corner when the next pixel
 * completes one.
 */
#include "hosts/studio/drawing/PixelPerfect.h"

#include <cstdlib>

namespace dotloom::drawing {

namespace {

bool edgeNeighbours(PixelPoint a, PixelPoint b) {
    return std::llabs(a.x - b.x) + std::llabs(a.y - b.y) == 1;
}

bool diagonalNeighbours(PixelPoint a, PixelPoint b) {
    return std::llabs(a.x - b.x) == 1 && std::llabs(a.y - b.y) == 1;
}

} // namespace

std::optional<PixelPoint> PixelPerfect::add(PixelPoint pixel) {
    // A repeat of the last pixel adds nothing.
    if (!tail_.empty() && tail_.back() == pixel) return std::nullopt;
    if (tail_.size() == 2) {
        const PixelPoint before = tail_[0], middle = tail_[1];
        if (edgeNeighbours(before, middle) && edgeNeighbours(middle, pixel) &&
            diagonalNeighbours(before, pixel)) {
            // The corner leaves the tail: adding (0, 0), (1, 0), (1, 1) returns (1, 0) and keeps
            // (0, 0), (1, 1).
            tail_[1] = pixel;
            return middle;
        }
        tail_.erase(tail_.begin());
    }
    tail_.push_back(pixel);
    return std::nullopt;
}

} // namespace dotloom::drawing
