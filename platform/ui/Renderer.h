#pragma once

#include "platform/ui/Framebuffer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Rasterizer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class View;

// The one software renderer: draws a view tree into an RGBA framebuffer at a device
// scale (device pixels per point). For each layer, back to front: its background
// (rounded corners antialiased), its image (nearest or linear magnification), its
// path stroke (a ShapeLayer), its sublayers — the layers of subviews among them,
// seen through scroll offsets and zooms, and clipped to the layer's bounds rectangle
// when it masks to its bounds (the clip does not round the corners) — and last its
// border. Hidden layers draw nothing; opacity multiplies down.
//
// Scroll views clip their content. Hosts show the same pixels, so a screenshot taken
// natively is what the browser draws.
class Renderer {
  public:
    // Lays the tree out, then draws it; `target` is resized to the root's bounds at
    // `scale` (rounded up). A root without area or a scale that is not positive and
    // finite gives an empty framebuffer.
    static void render(View& root, double scale, Framebuffer& target);
    static Framebuffer render(View& root, double scale);
    // Draws only the pixels inside `region` and leaves the rest of `target` as it
    // was: inside it the pixels are exactly those of a full render. A target of
    // another size is resized and drawn whole. With a DamageTracker's region this
    // brings the previous frame up to date.
    static void render(View& root, double scale, Framebuffer& target, PixelBox region);
    // The device pixels a render of `root` at `scale` fills, {0, 0, width, height};
    // empty when there is nothing to draw. Does not lay the tree out.
    static PixelBox frameBox(View& root, double scale);
    // The rendered tree as a PNG file's bytes; absent when there is nothing to draw
    // or encoding fails.
    static std::optional<std::vector<uint8_t>> pngScreenshot(View& root, double scale);

    // Draws one layer tree with its top-left at `origin` (device pixels).
    static void drawLayer(const Layer& layer, double scale, Point origin, Framebuffer& target);

    // The colour of the root's background when it is an opaque square laid first over
    // the whole frame, so nothing beneath needs clearing; absent otherwise.
    static std::optional<Rgba8> opaqueCoat(const Layer& root);

    // A colour as the framebuffer stores it (sRGB, rounded, clamped).
    static Rgba8 pixelColor(const Color& color, double opacity = 1);
};

} // namespace platform
