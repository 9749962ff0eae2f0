/*
 * Value types for points, sizes, rectangles and edge insets, compared field by field. A Rect keeps
 * its origin and size exactly as given, possibly negative. The min and max accessors, width,
 * height, contains, insetBy and intersection work on the normalised extent, while offsetBy, midX,
 * midY and insetRect use the raw fields.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

// Points, sizes and rectangles in drawing units (points on screen, pixels in a bitmap).
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double width, double height)
        : origin{x, y}, size{width, height} {}

    // With a negative width the origin is the right edge: origin 10 and width −4 give minX 6 and
    // maxX 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return maxX() - minX(); }
    double height() const { return maxY() - minY(); }
    // Only a zero width or height counts as empty; a negative size does not.
    bool isEmpty() const { return !(size.width != 0 && size.height != 0); }
    bool isFinite() const {
        return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(size.width) &&
               std::isfinite(size.height);
    }

    // Half-open, so points on the max edges lie outside.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    Rect insetBy(double dx, double dy) const {
        // The result is normalised; negative insets grow the rect.
        return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy};
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect intersection(const Rect& other) const {
        double x0 = std::max(minX(), other.minX()), y0 = std::max(minY(), other.minY());
        double x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
        // Rects that only touch or do not meet give the zero rect.
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Works on the raw origin and size, so positive insets enlarge a negative-size rect: origin 10,
// width −4 and left 1 give the extent 6 to 11.
inline Rect insetRect(const Rect& r, const EdgeInsets& i) {
    return {r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
            r.size.height - i.top - i.bottom};
}

} // namespace platform
