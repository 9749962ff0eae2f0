/*
 * Draws filled and stroked rounded rectangles, images and stroked line segments into a framebuffer
 * of packed pixels, always inside a clip box held within the target. Each shape turns its
 * floating-point rectangle into a box of touched pixels, finds each pixel's coverage and passes
 * the pixel, colour and a 0–255 alpha to blend, which composites source-over with straight
 * colours. Fills and strokes handle the fully covered middle of a row in one span. Images use
 * nearest or bilinear sampling. Segments first gather coverage into a mask, so overlapping strokes
 * are blended once.
 */
#include "platform/ui/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Share of pixel column (or row) i that the interval [a0, a1) covers.
double overlap(double a0, double a1, int i) {
    // E.g. interval [2.3, 4.0) and column 2 give min(4, 3) − max(2.3, 2) = 0.7; a column outside
    // gives a negative value, clamped to 0.
    return std::clamp(std::min(a1, i + 1.0) - std::max(a0, double(i)), 0.0, 1.0);
}

// Scales the colour's own alpha by coverage, e.g. alpha 200 at coverage 0.5 gives 100.
unsigned alphaOf(Rgba8 color, double coverage) {
    return unsigned(std::lround(color.a * std::clamp(coverage, 0.0, 1.0)));
}

// Rounded division by 255 using shifts, e.g. 65025 gives (65153 + 254) >> 8 = 255, and 128 gives
// 1.
unsigned div255(unsigned x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Coverage of a pixel by a rectangle with circular corners of radius r. Straight edges
// give the exact area share; inside a corner square the arc's distance decides.
struct RoundedBox {
    // Edges in pixel units, with the radius clamped to half the shorter side so opposite arcs
    // never overlap.
    double x0, y0, x1, y1, r;

    RoundedBox(const Rect& rect, double radius)
        : x0(rect.minX()), y0(rect.minY()), x1(rect.maxX()), y1(rect.maxY()),
          r(std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2)) {}

    // The negated test also counts NaN edges as empty.
    bool isEmpty() const { return !(x1 > x0 && y1 > y0); }

    double at(int i, int j) const {
        double coverage = overlap(x0, x1, i) * overlap(y0, y1, j);
        if (r <= 0 || coverage <= 0) return coverage;
        const double px = i + 0.5, py = j + 0.5;
        double cx, cy;
        // A pixel centre outside the corner squares on either axis lies along a straight edge,
        // where the area share is already exact.
        if (px < x0 + r)
            cx = x0 + r;
        else if (px > x1 - r)
            cx = x1 - r;
        else
            return coverage;
        if (py < y0 + r)
            cy = y0 + r;
        else if (py > y1 - r)
            cy = y1 - r;
        else
            return coverage;
        // Coverage falls linearly across one pixel around the arc, e.g. radius 4 at distance 4
        // gives 0.5.
        const double distance = std::hypot(px - cx, py - cy);
        return std::min(coverage, std::clamp(r - distance + 0.5, 0.0, 1.0));
    }

    // Whether row j lies clear of the corner arcs and fully inside vertically.
    bool rowIsFull(int j) const { return j >= y0 + r && j + 1 <= y1 - r; }
    // Held to the same range as coveredPixels, so a far-off edge converts safely.
    int fullX0() const { return int(std::ceil(std::clamp(x0, -1e9, 1e9))); }
    // Both ends round inward, so columns in [fullX0, fullX1) lie wholly inside horizontally, e.g.
    // x0 = 2.3 and x1 = 7.6 give 3 to 7.
    int fullX1() const { return int(std::floor(std::clamp(x1, -1e9, 1e9))); }
};

} // namespace

PixelBox PixelBox::intersection(const PixelBox& o) const {
    // An inverted result means no overlap and becomes the empty box.
    PixelBox b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (b.isEmpty()) return {};
    return b;
}

PixelBox PixelBox::united(const PixelBox& o) const {
    // An empty box adds nothing; two empty boxes give the default empty box.
    if (o.isEmpty()) return isEmpty() ? PixelBox{} : *this;
    if (isEmpty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Rasterizer::Rasterizer(Framebuffer& target)
    : target_(target), clip_{0, 0, target.width(), target.height()} {}

void Rasterizer::setClip(const PixelBox& clip) {
    // Holding the clip inside the target keeps every later row and pixel access in bounds.
    clip_ = clip.intersection({0, 0, target_.width(), target_.height()});
}

PixelBox Rasterizer::coveredPixels(const Rect& rect) const {
    if (!rect.isFinite()) return {};
    // Limits keep the conversion to int defined for absurdly large rectangles.
    const double limit = 1e9;
    auto lo = [&](double v) { return int(std::floor(std::clamp(v, -limit, limit))); };
    auto hi = [&](double v) { return int(std::ceil(std::clamp(v, -limit, limit))); };
    // Rounds outward so any partly touched pixel is included, e.g. x from 1.2 to 3.1 gives columns
    // 1 to 3 (x1 = 4).
    PixelBox box{lo(rect.minX()), lo(rect.minY()), hi(rect.maxX()), hi(rect.maxY())};
    return box.intersection(clip_);
}

void Rasterizer::blend(uint32_t& destination, Rgba8 source, unsigned alpha) {
    // Alpha 0 leaves the pixel alone; 255 replaces it with the opaque colour.
    if (alpha == 0) return;
    if (alpha >= 255) {
        source.a = 255;
        destination = Framebuffer::pack(source);
        return;
    }
    Rgba8 d = Framebuffer::unpack(destination);
    const unsigned inverse = 255 - alpha;
    // Over an opaque destination a plain weighted mix suffices and the alpha stays 255.
    if (d.a == 255) {
        d.r = uint8_t(div255(source.r * alpha + d.r * inverse));
        d.g = uint8_t(div255(source.g * alpha + d.g * inverse));
        d.b = uint8_t(div255(source.b * alpha + d.b * inverse));
        destination = Framebuffer::pack(d);
        return;
    }
    // Straight colours under a translucent destination: weigh each by its alpha.
    const unsigned ws = alpha * 255, wd = d.a * inverse, total = ws + wd;
    auto mix = [&](unsigned s, unsigned t) {
        return uint8_t((s * ws + t * wd + total / 2) / total);
    };
    d = {mix(source.r, d.r), mix(source.g, d.g), mix(source.b, d.b), uint8_t(div255(total))};
    destination = Framebuffer::pack(d);
}

void Rasterizer::fillRect(const Rect& rect, Rgba8 color) {
    // A plain rectangle is the rounded case with radius zero.
    fillRoundedRect(rect, 0, color);
}

void Rasterizer::fillRoundedRect(const Rect& rect, double radius, Rgba8 color) {
    if (color.a == 0 || !rect.isFinite() || !std::isfinite(radius)) return;
    const RoundedBox shape(rect, radius);
    const PixelBox box = coveredPixels(rect);
    if (shape.isEmpty() || box.isEmpty()) return;
    const uint32_t solid = Framebuffer::pack({color.r, color.g, color.b, 255});
    // Columns fully inside both the shape and the clip; on rows clear of the corners they are
    // drawn as one span.
    const int fx0 = std::max(shape.fullX0(), box.x0), fx1 = std::min(shape.fullX1(), box.x1);
    for (int j = box.y0; j < box.y1; ++j) {
        uint32_t* row = target_.row(j);
        const bool fullRow = shape.rowIsFull(j) && fx0 < fx1;
        for (int i = box.x0; i < box.x1; ++i) {
            if (fullRow && i == fx0) {
                // The inside of the shape: every pixel fully covered.
                if (color.a == 255)
                    std::fill(row + fx0, row + fx1, solid);
                else
                    for (int k = fx0; k < fx1; ++k)
                        blend(row[k], color, color.a);
                // The loop's increment then lands on fx1, just past the span.
                i = fx1 - 1;
                continue;
            }
            // Edge and corner pixels take alpha from their coverage.
            blend(row[i], color, alphaOf(color, shape.at(i, j)));
        }
    }
}

void Rasterizer::strokeRoundedRectInside(const Rect& rect, double radius, double width,
                                         Rgba8 color) {
    if (color.a == 0 || !rect.isFinite() || !std::isfinite(radius) || !(width > 0)) return;
    const RoundedBox outer(rect, radius);
    if (outer.isEmpty()) return;
    // The border width is capped at half the shorter side, so the inner rectangle never inverts.
    const double w = std::min(width, std::min(rect.width(), rect.height()) / 2);
    const Rect innerRect = rect.insetBy(w, w);
    // The inner radius shrinks by the width so the border keeps its thickness round the corners,
    // e.g. radius 10 and width 3 give 7.
    const RoundedBox inner(innerRect, std::max(outer.r - w, 0.0));
    const PixelBox box = coveredPixels(rect);
    for (int j = box.y0; j < box.y1; ++j) {
        uint32_t* row = target_.row(j);
        const bool skipMiddle = !inner.isEmpty() && inner.rowIsFull(j);
        const int middle0 = inner.fullX0(), middle1 = inner.fullX1();
        for (int i = box.x0; i < box.x1; ++i) {
            // Inside the border there is nothing to draw (the clip may start there).
            if (skipMiddle && i >= middle0 && i < middle1) {
                i = middle1 - 1;
                continue;
            }
            // Border coverage is the outer shape's minus the inner's, e.g. 1 − 0.4 = 0.6 on the
            // inner edge.
            const double coverage = outer.at(i, j) - (inner.isEmpty() ? 0 : inner.at(i, j));
            blend(row[i], color, alphaOf(color, coverage));
        }
    }
}

void Rasterizer::drawImage(const Image& image, const Rect& dest, MagnificationFilter filter,
                           double opacity) {
    if (!dest.isFinite() || dest.width() <= 0 || dest.height() <= 0 || !(opacity > 0)) return;
    if (image.width() <= 0 || image.height() <= 0) return;
    // Only pixels whose centres lie inside the destination take part.
    const double limit = 1e9;
    // ceil(v − 0.5) is the first pixel whose centre is at or past v, e.g. 2.5 gives 2 and 2.6
    // gives 3; used at both ends it gives a half-open range.
    auto first = [&](double v) { return int(std::ceil(std::clamp(v - 0.5, -limit, limit))); };
    PixelBox box{first(dest.minX()), first(dest.minY()), first(dest.maxX()), first(dest.maxY())};
    box = box.intersection(clip_);
    if (box.isEmpty()) return;
    // Opacity above 1 is capped, e.g. 0.5 gives alpha 128.
    const unsigned alpha = unsigned(std::lround(std::min(opacity, 1.0) * 255));
    if (filter == MagnificationFilter::nearest)
        drawImageNearest(image, dest, box, alpha);
    else
        drawImageLinear(image, dest, box, alpha);
}

void Rasterizer::drawImageNearest(const Image& image, const Rect& dest, const PixelBox& box,
                                  unsigned opacity) {
    const int64_t w = image.width(), h = image.height();
    auto sourceIndex = [](double centre, double origin, double extent, int64_t count) {
        // Maps a pixel centre to the source pixel under it, clamped to the image, e.g. centre 5.5
        // over a 10-point destination at 0 and a 4-pixel image gives floor(2.2) = 2.
        const double s = std::floor((centre - origin) * double(count) / extent);
        return int64_t(std::clamp(s, 0.0, double(count - 1)));
    };
    // Columns that show the same source pixel form runs; a row is then a few fills.
    struct Run {
        int64_t sx;
        int x0, x1;
    };
    std::vector<Run> runs;
    for (int i = box.x0; i < box.x1; ++i) {
        const int64_t sx = sourceIndex(i + 0.5, dest.minX(), dest.width(), w);
        if (!runs.empty() && runs.back().sx == sx)
            runs.back().x1 = i + 1;
        else
            runs.push_back({sx, i, i + 1});
    }
    int64_t previousSy = -1;
    bool previousOpaque = false;
    for (int j = box.y0; j < box.y1; ++j) {
        const int64_t sy = sourceIndex(j + 0.5, dest.minY(), dest.height(), h);
        uint32_t* row = target_.row(j);
        if (sy == previousSy && previousOpaque) {
            // An opaque row that repeats the row above: copy it whole.
            std::memcpy(row + box.x0, target_.row(j - 1) + box.x0,
                        size_t(box.x1 - box.x0) * sizeof(uint32_t));
            continue;
        }
        // A row counts as opaque only if every run wrote alpha 255, which lets the next row with
        // the same source row copy it exactly.
        bool opaque = opacity == 255;
        for (const Run& run : runs) {
            const uint8_t* p = image.pixel(run.sx, sy);
            // Source pixels are read as blue, green, red, alpha bytes.
            const Rgba8 color{p[2], p[1], p[0], p[3]};
            // Pixel alpha scaled by opacity, e.g. 200 at opacity 128 gives 100.
            const unsigned a = div255(p[3] * opacity);
            if (a == 255) {
                std::fill(row + run.x0, row + run.x1, Framebuffer::pack(color));
                continue;
            }
            opaque = false;
            if (a == 0) continue;
            for (int i = run.x0; i < run.x1; ++i)
                blend(row[i], color, a);
        }
        previousSy = sy;
        previousOpaque = opaque;
    }
}

void Rasterizer::drawImageLinear(const Image& image, const Rect& dest, const PixelBox& box,
                                 unsigned opacity) {
    const int64_t w = image.width(), h = image.height();
    // Source pixels per destination point on each axis.
    const double kx = double(w) / dest.width(), ky = double(h) / dest.height();
    for (int j = box.y0; j < box.y1; ++j) {
        uint32_t* row = target_.row(j);
        // Source pixel centres sit on integers; clamping repeats the edge pixels, e.g. scale 0.5
        // and a centre 3.5 points in give 1.25.
        const double v = std::clamp((j + 0.5 - dest.minY()) * ky - 0.5, 0.0, double(h - 1));
        const int64_t y0 = int64_t(v), y1 = std::min(y0 + 1, h - 1);
        const double fy = v - double(y0);
        for (int i = box.x0; i < box.x1; ++i) {
            const double u = std::clamp((i + 0.5 - dest.minX()) * kx - 0.5, 0.0, double(w - 1));
            const int64_t x0 = int64_t(u), x1 = std::min(x0 + 1, w - 1);
            const double fx = u - double(x0);
            // Interpolate premultiplied, so transparent neighbours add no dark fringe.
            double sum[4] = {0, 0, 0, 0};
            const int64_t xs[2] = {x0, x1}, ys[2] = {y0, y1};
            const double wx[2] = {1 - fx, fx}, wy[2] = {1 - fy, fy};
            for (int b = 0; b < 2; ++b)
                for (int a = 0; a < 2; ++a) {
                    const uint8_t* p = image.pixel(xs[a], ys[b]);
                    // The weight includes the pixel's alpha, so sum[3] ends as the interpolated
                    // alpha in 0 to 1 and the colour sums are premultiplied.
                    const double weight = wx[a] * wy[b] * p[3] / 255.0;
                    sum[0] += p[2] * weight;
                    sum[1] += p[1] * weight;
                    sum[2] += p[0] * weight;
                    sum[3] += weight;
                }
            // All four neighbours are transparent, so there is nothing to draw.
            if (sum[3] <= 0) continue;
            auto channel = [&](double c) {
                // Dividing by the summed alpha turns the premultiplied sums back into straight
                // colour.
                return uint8_t(std::lround(std::clamp(c / sum[3], 0.0, 255.0)));
            };
            const Rgba8 color{channel(sum[0]), channel(sum[1]), channel(sum[2]), 255};
            // The interpolated alpha times opacity becomes blend's alpha.
            blend(row[i], color, unsigned(std::lround(sum[3] * opacity)));
        }
    }
}

void Rasterizer::strokeSegments(std::span<const Segment> segments, double width, Rgba8 color) {
    if (color.a == 0 || !(width > 0) || !std::isfinite(width) || segments.empty()) return;
    const double half = width / 2;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Segment& s : segments) {
        x0 = std::min({x0, s.from.x, s.to.x});
        y0 = std::min({y0, s.from.y, s.to.y});
        x1 = std::max({x1, s.from.x, s.to.x});
        y1 = std::max({y1, s.from.y, s.to.y});
    }
    // The endpoints' bounds grow by half the width on each side to hold every stroke.
    const PixelBox box =
        coveredPixels(Rect(x0 - half, y0 - half, x1 - x0 + width, y1 - y0 + width));
    if (box.isEmpty()) return;
    const int boxWidth = box.x1 - box.x0;
    // One coverage byte per pixel of the box; each pixel keeps the largest coverage from any
    // segment, so joins and overlaps are blended once instead of twice.
    std::vector<uint8_t> mask(size_t(boxWidth) * size_t(box.y1 - box.y0), 0);
    for (const Segment& s : segments) {
        const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0) || !std::isfinite(length)) continue; // butt ends: nothing to draw
        const double ux = dx / length, uy = dy / length;
        const PixelBox area =
            coveredPixels(Rect(std::min(s.from.x, s.to.x) - half, std::min(s.from.y, s.to.y) - half,
                               std::fabs(dx) + width, std::fabs(dy) + width));
        for (int j = area.y0; j < area.y1; ++j) {
            // Offset by −box.x0 so the row can be indexed by the target column i.
            uint8_t* maskRow = mask.data() + size_t(j - box.y0) * boxWidth - box.x0;
            for (int i = area.x0; i < area.x1; ++i) {
                // Box-filtered share of the pixel across and along the stroke; exact for
                // horizontal and vertical segments.
                const double px = i + 0.5 - s.from.x, py = j + 0.5 - s.from.y;
                // The pixel centre's position along the segment from its start and across it.
                const double along = px * ux + py * uy, across = px * -uy + py * ux;
                // Each factor is the overlap of a one-pixel span with the stroke's extent, e.g.
                // across 2.8 with half 3 gives 3 − 2.3 = 0.7; along is limited to [0, length], so
                // the ends are cut flat.
                const double coverage =
                    std::clamp(std::min(across + 0.5, half) - std::max(across - 0.5, -half), 0.0,
                               1.0) *
                    std::clamp(std::min(along + 0.5, length) - std::max(along - 0.5, 0.0), 0.0,
                               1.0);
                const uint8_t value = uint8_t(std::lround(coverage * 255));
                maskRow[i] = std::max(maskRow[i], value);
            }
        }
    }
    composeMask(mask, box, color);
}

void Rasterizer::composeMask(const std::vector<uint8_t>& mask, const PixelBox& box, Rgba8 color) {
    const int boxWidth = box.x1 - box.x0;
    for (int j = box.y0; j < box.y1; ++j) {
        uint32_t* row = target_.row(j);
        const uint8_t* maskRow = mask.data() + size_t(j - box.y0) * boxWidth;
        for (int i = box.x0; i < box.x1; ++i) {
            const uint8_t m = maskRow[i - box.x0];
            // Mask coverage scales the colour's alpha, e.g. alpha 255 and mask 128 give 128.
            if (m) blend(row[i], color, div255(color.a * m));
        }
    }
}

} // namespace platform
