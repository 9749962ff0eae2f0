#include "hosts/studio/drawing/ShapeRaster.h"

#include <algorithm>
#include <cmath>

namespace dotloom::drawing {

namespace {

// One quarter of an ellipse, worked out in doubled units about the box's centre
// so that even and odd sides are alike: column c of the right half lies at
// X = 2c (+1 when the width is even), row r of the upper half at Y likewise, and
// the curve passes through the outermost pixel centres (radii width − 1 and
// height − 1 in these units). Each column of the quarter holds one vertical run
// of outline pixels, [bottom, top]; the runs step down one row from column to
// column, so the outline stays 8-connected.
struct Quarter {
    int64_t columns = 0, rows = 0;
    std::vector<int64_t> top, bottom;
};

Quarter quarterOf(int64_t width, int64_t height) {
    Quarter q;
    q.columns = (width - 1) / 2 + 1;
    q.rows = (height - 1) / 2 + 1;
    const double radiusX = double(width - 1), radiusY = double(height - 1);
    const double offsetX = width % 2 == 0 ? 1 : 0, offsetY = height % 2 == 0 ? 1 : 0;
    const auto nearest = [](double doubled, double offset, int64_t count) {
        return std::clamp<int64_t>(std::llround((doubled - offset) / 2), 0, count - 1);
    };
    const auto along = [](double at, double radius, double otherRadius) {
        if (radius == 0) return otherRadius;
        return otherRadius * std::sqrt(std::max(0.0, 1 - (at * at) / (radius * radius)));
    };
    // Each column's pixel nearest the curve, and each row's: together they cover
    // both the flat and the steep parts of the quarter.
    q.top.assign(size_t(q.columns), 0);
    for (int64_t c = 0; c < q.columns; ++c)
        q.top[size_t(c)] =
            nearest(along(2.0 * double(c) + offsetX, radiusX, radiusY), offsetY, q.rows);
    for (int64_t r = 0; r < q.rows; ++r) {
        const int64_t c =
            nearest(along(2.0 * double(r) + offsetY, radiusY, radiusX), offsetX, q.columns);
        q.top[size_t(c)] = std::max(q.top[size_t(c)], r);
    }
    // The middle columns reach the top of the box and hold only that pixel, and
    // only the outermost columns reach the middle rows: a run along a middle line
    // would meet its mirror image as a spike. The curve never rises outwards.
    q.top[0] = q.rows - 1;
    if (q.columns >= 2) q.top[1] = std::max(q.top[1], q.rows - 2);
    if (q.rows >= 2)
        for (int64_t c = 0; c + 1 < q.columns; ++c)
            q.top[size_t(c)] = std::max<int64_t>(q.top[size_t(c)], 1);
    for (int64_t c = 1; c < q.columns; ++c)
        q.top[size_t(c)] = std::min(q.top[size_t(c)], q.top[size_t(c - 1)]);
    q.bottom.assign(size_t(q.columns), 0);
    for (int64_t c = 0; c + 1 < q.columns; ++c) {
        const int64_t next = q.top[size_t(c + 1)];
        q.bottom[size_t(c)] = next < q.top[size_t(c)] ? next + 1 : q.top[size_t(c)];
    }
    // Where a flat run meets a run going down, its last pixel is a corner the
    // outline can do without. The middle columns keep theirs: they hold the top.
    for (int64_t c = q.columns - 1; c >= 1; --c)
        if (q.top[size_t(c - 1)] == q.top[size_t(c)] && q.bottom[size_t(c)] < q.top[size_t(c)])
            --q.top[size_t(c)];
    return q;
}

// Box coordinate of quarter column/row `index` on the far (+1) or near (−1) side.
int64_t mirrored(int64_t start, int64_t extent, int64_t index, int sign) {
    const int64_t doubled = 2 * index + (extent % 2 == 0 ? 1 : 0);
    return (sign * doubled + 2 * start + extent - 1) / 2;
}

void sortRows(std::vector<PixelPoint>& pixels) {
    std::sort(pixels.begin(), pixels.end(),
              [](PixelPoint a, PixelPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
}

} // namespace

std::vector<PixelPoint> rectanglePixels(const PixelBox& box, bool filled) {
    std::vector<PixelPoint> pixels;
    for (int64_t y = box.top; y <= box.bottom; ++y) {
        const bool wholeRow = filled || y == box.top || y == box.bottom;
        for (int64_t x = box.left; x <= box.right; ++x)
            if (wholeRow || x == box.left || x == box.right) pixels.push_back({x, y});
    }
    return pixels;
}

std::vector<PixelPoint> ellipsePixels(const PixelBox& box, bool filled) {
    const Quarter q = quarterOf(box.width(), box.height());
    std::vector<PixelPoint> pixels;
    const auto add = [&](int64_t column, int64_t row) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                pixels.push_back({mirrored(box.left, box.width(), column, sx),
                                  mirrored(box.top, box.height(), row, -sy)});
    };
    if (!filled) {
        for (int64_t c = 0; c < q.columns; ++c)
            for (int64_t r = q.bottom[size_t(c)]; r <= q.top[size_t(c)]; ++r)
                add(c, r);
    } else {
        // Each row from one side of the outline to the other.
        for (int64_t r = 0; r < q.rows; ++r) {
            int64_t outer = 0;
            while (outer + 1 < q.columns && q.top[size_t(outer + 1)] >= r)
                ++outer;
            for (int64_t c = 0; c <= outer; ++c)
                add(c, r);
        }
    }
    sortRows(pixels);
    return pixels;
}

} // namespace dotloom::drawing
