#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Framebuffer.h"

#include <span>

namespace platform {

// Whole device pixels [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox intersection(const PixelBox& o) const;
    // The smallest box holding both; an empty box adds nothing.
    PixelBox united(const PixelBox& o) const;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

enum class MagnificationFilter { nearest, linear };

struct Segment {
    Point from;
    Point to;
};

// Drawing primitives on a framebuffer, in device-pixel coordinates: (0, 0) is the
// top-left corner of the top-left pixel. Edges that fall inside a pixel are
// antialiased by the share of the pixel they cover, so a 0.2-pixel line is drawn
// faint rather than dropped. Colours are straight (not premultiplied) and composited
// source-over. Nothing is drawn outside the clip, and non-finite geometry draws
// nothing.
class Rasterizer {
  public:
    explicit Rasterizer(Framebuffer& target);

    PixelBox clip() const { return clip_; }
    // Narrowed to the framebuffer.
    void setClip(const PixelBox& clip);
    // The pixels whose area `rect` touches, within the framebuffer.
    PixelBox coveredPixels(const Rect& rect) const;

    void fillRect(const Rect& rect, Rgba8 color);
    void fillRoundedRect(const Rect& rect, double radius, Rgba8 color);
    // A border of `width` drawn inside `rect`, following its rounded corners.
    void strokeRoundedRectInside(const Rect& rect, double radius, double width, Rgba8 color);
    // Stretches `image` over `dest`. A device pixel takes part when its centre lies in
    // `dest`, so image edges are hard; `opacity` scales the image's alpha.
    void drawImage(const Image& image, const Rect& dest, MagnificationFilter filter,
                   double opacity = 1);
    // Strokes the segments as one shape with butt ends: where they cross, the pixel is
    // covered once, not twice.
    void strokeSegments(std::span<const Segment> segments, double width, Rgba8 color);

    // Source-over of a straight colour scaled by `alpha` (0–255 of the colour's own).
    static void blend(uint32_t& destination, Rgba8 source, unsigned alpha);

  private:
    void drawImageNearest(const Image& image, const Rect& dest, const PixelBox& box,
                          unsigned opacity);
    void drawImageLinear(const Image& image, const Rect& dest, const PixelBox& box,
                         unsigned opacity);
    void composeMask(const std::vector<uint8_t>& mask, const PixelBox& box, Rgba8 color);

    Framebuffer& target_;
    PixelBox clip_;
};

} // namespace platform
