/*
 * Works out the box a shape drag covers and the end of a line snapped to a multiple of 15°, both
 * from a pressed pixel and the pixel under the pointer. The box comes from one offset, squared and
 * mirrored as asked, then ordered by min and max. The snap picks a sector from the drag's angle,
 * then either fits whole steps of an exact pixel direction or keeps the drag's length along the
 * true angle.
 */
#include "hosts/studio/drawing/ShapeBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dotloom::drawing {

PixelBox shapeBox(PixelPoint pressed, PixelPoint current, bool square, bool fromCentre) {
    // The box is built from this offset, so the corners can come in either order; min and max sort
    // them at the end.
    int64_t dx = current.x - pressed.x, dy = current.y - pressed.y;
    if (square) {
        const int64_t side = std::max(std::llabs(dx), std::llabs(dy));
        // A zero offset counts as positive, so a purely horizontal square drag grows downwards.
        dx = dx < 0 ? -side : side;
        dy = dy < 0 ? -side : side;
    }
    const PixelPoint corner{pressed.x + dx, pressed.y + dy};
    // Mirrors the offset through the pressed pixel. Example: pressed (5,5) to (7,6), square and
    // from the centre, gives the offset (2,2), corners (7,7) and (3,3), so the box is {3,3,7,7}.
    const PixelPoint other = fromCentre ? PixelPoint{pressed.x - dx, pressed.y - dy} : pressed;
    return {std::min(other.x, corner.x), std::min(other.y, corner.y), std::max(other.x, corner.x),
            std::max(other.y, corner.y)};
}

PixelPoint snapAngle(PixelPoint from, PixelPoint to) {
    const double dx = double(to.x - from.x), dy = double(to.y - from.y);
    if (dx == 0 && dy == 0) return to;
    const double pi = std::acos(-1.0);
    // The angle uses absolute values, so it lies in 0..90° and the sector in 0..6, one row of the
    // table each. Example: the drag (-9,-4) is 23.96°, which divides by 15° to 1.6 and rounds to
    // sector 2.
    const int64_t sector = std::llround(std::atan2(std::fabs(dy), std::fabs(dx)) / (pi / 12));
    const double sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // Pixel steps for 0°, 30°, 45°, 60°, 90° in the quadrant of the drag.
    static constexpr int64_t steps[7][2] = {{1, 0}, {0, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 0}, {0, 1}};
    const int64_t stepX = steps[sector][0], stepY = steps[sector][1];
    if (stepX == 0 && stepY == 0) {
        // 15° or 75°: the drag's length along the true angle.
        const double angle = double(sector) * pi / 12, length = std::hypot(dx, dy);
        // The signs put the result back in the drag's quadrant. Example: the drag (20,5) has
        // length 20.62, giving about 19.91 and 5.34, which round to 20 and 5.
        return {from.x + std::llround(sx * length * std::cos(angle)),
                from.y + std::llround(sy * length * std::sin(angle))};
    }
    // Whole steps: as many as the drag reaches along the direction.
    const double along = (std::fabs(dx) * double(stepX) + std::fabs(dy) * double(stepY)) /
                         double(stepX * stepX + stepY * stepY);
    const int64_t count = std::llround(along);
    return {from.x + int64_t(sx) * count * stepX, from.y + int64_t(sy) * count * stepY};
}

} // namespace dotloom::drawing
