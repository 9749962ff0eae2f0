#include "hosts/studio/drawing/LineRule.h"

#include <algorithm>
#include <cstdlib>

namespace dotloom::drawing {

namespace {

// floor(numerator / denominator) for a positive denominator.
int64_t floorDivide(int64_t numerator, int64_t denominator) {
    const int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

// Whether `a` comes before `b` in the order that picks the end a line starts from.
bool startsBefore(PixelPoint a, PixelPoint b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

} // namespace

std::vector<PixelPoint> linePixels(PixelPoint from, PixelPoint to) {
    const bool reversed = startsBefore(to, from);
    const PixelPoint start = reversed ? to : from;
    const PixelPoint end = reversed ? from : to;
    const int64_t dx = end.x - start.x, dy = end.y - start.y;
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    std::vector<PixelPoint> pixels;
    pixels.reserve(size_t(steps) + 1);
    if (steps == 0) {
        pixels.push_back(start);
        return pixels;
    }
    // Step i lies at start + i/steps of the way; the shorter axis rounds half up.
    for (int64_t i = 0; i <= steps; ++i)
        pixels.push_back({start.x + floorDivide(2 * i * dx + steps, 2 * steps),
                          start.y + floorDivide(2 * i * dy + steps, 2 * steps)});
    if (reversed) std::reverse(pixels.begin(), pixels.end());
    return pixels;
}

} // namespace dotloom::drawing
