/*
 * Turns a path into the pixel spans an aliased fill covers, one pixel row at a time. edgesOf
 * closes each subpath and keeps only its non-horizontal edges, each stored top end first.
 * filledSpans then intersects every row's pixel centre with those edges, sorts the crossings by x
 * and sums their directions into a winding number. Gaps between crossings that the fill rule calls
 * inside become spans, which are snapped to pixel centres by firstPixelFrom and merged where they
 * touch.
 */
#include "platform/graphics/PathRasterizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Edge {
    Point from; // the end with the smaller y
    Point to;
    int direction; // +1 downwards, -1 upwards
};

struct Crossing {
    double x;
    int direction;
};

std::vector<Edge> edgesOf(const Path& path) {
    std::vector<Edge> edges;
    auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const auto& subpath : path.subpaths()) {
        for (size_t i = 0; i < subpath.size(); ++i) {
            // The modulo joins the last point back to the first, so every subpath is closed. A
            // one-point subpath gives a == b and is skipped below.
            const Point a = subpath[i], b = subpath[(i + 1) % subpath.size()];
            // Horizontal edges cross no row centre and bound nothing.
            if (!finite(a) || !finite(b) || a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({a, b, +1});
            else
                edges.push_back({b, a, -1});
        }
    }
    return edges;
}

// The first pixel whose centre is at or right of `x`, kept within [0, width].
int64_t firstPixelFrom(double x, int64_t width) {
    // Pixel i has its centre at i + 0.5, so x = 2.5 gives 2 and x = 2.6 gives 3.
    const double first = std::ceil(x - 0.5);
    // Negative values, zero and NaN all fail this test and give pixel 0.
    if (!(first > 0)) return 0;
    return first >= double(width) ? width : static_cast<int64_t>(first);
}

bool inside(int winding, FillRule rule) {
    return rule == FillRule::winding ? winding != 0 : (winding & 1) != 0;
}

} // namespace

std::vector<PixelSpan> filledSpans(const Path& path, FillRule rule, int64_t width, int64_t height) {
    std::vector<PixelSpan> spans;
    const std::vector<Edge> edges = edgesOf(path);
    if (edges.empty() || width <= 0 || height <= 0) return spans;

    double top = edges.front().from.y, bottom = edges.front().to.y;
    for (const Edge& e : edges) {
        top = std::min(top, e.from.y);
        bottom = std::max(bottom, e.to.y);
    }
    const int64_t firstRow = firstPixelFrom(top, height);
    const int64_t endRow = firstPixelFrom(bottom, height);

    std::vector<Crossing> crossings;
    for (int64_t y = firstRow; y < endRow; ++y) {
        const double centre = double(y) + 0.5;
        crossings.clear();
        // Edges cover [from.y, to.y): a centre on a shared vertex is counted once.
        for (const Edge& e : edges) {
            // Where two edges meet at y = 2.5, the edge ending there is skipped and the edge
            // starting there is counted.
            if (centre < e.from.y || centre >= e.to.y) continue;
            const double t = (centre - e.from.y) / (e.to.y - e.from.y);
            crossings.push_back({e.from.x + t * (e.to.x - e.from.x), e.direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        // The last crossing only closes the run before it, so it never starts a span.
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            if (!inside(winding, rule)) continue;
            const int64_t x0 = firstPixelFrom(crossings[i].x, width);
            const int64_t x1 = firstPixelFrom(crossings[i + 1].x, width);
            if (x0 >= x1) continue;
            // Touching runs in one row join into one span, as where overlapping subpaths keep the
            // winding inside across a crossing.
            if (!spans.empty() && spans.back().y == y && spans.back().x1 == x0)
                spans.back().x1 = x1;
            else
                spans.push_back({y, x0, x1});
        }
    }
    return spans;
}

} // namespace platform
