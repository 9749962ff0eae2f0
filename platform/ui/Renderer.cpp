/*
 * Paints a layer tree into a framebuffer through a Rasterizer. drawTree walks the layers back to
 * front, carrying a device transform and the product of their opacities, and saves and restores
 * the rasterizer's clip around each masked subtree. render lays the view out and sizes the target
 * with frameBox. It then overwrites the requested region with the root's opaque coat colour when
 * opaqueCoat finds one, or with transparent otherwise, leaving out the largest block that
 * findCover shows a sublayer will paint opaque anyway. When a coat was laid, the root's own
 * background is skipped. isOpaque keeps one static cache shared by every render.
 */
#include "platform/ui/Renderer.h"

#include "platform/graphics/ColorConversion.h"
#include "platform/graphics/Png.h"
#include "platform/ui/DeviceTransform.h"
#include "platform/ui/Rasterizer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Transform = DeviceTransform;

void strokeShape(const ShapeLayer& shape, const Transform& own, double opacity, Rasterizer& r) {
    // The `!(x > 0)` form also rejects a NaN width, which `x <= 0` would let through.
    if (!shape.strokeColor || !(shape.lineWidth > 0) || shape.path.isEmpty()) return;
    std::vector<Segment> segments;
    // Each pair of consecutive points in a subpath becomes one device-space segment, so a subpath
    // of one point adds none. All segments go to the rasterizer together, so joints and crossings
    // are covered once.
    for (const auto& subpath : shape.path.subpaths())
        for (size_t i = 1; i < subpath.size(); ++i)
            segments.push_back({own.apply(subpath[i - 1]), own.apply(subpath[i])});
    r.strokeSegments(segments, shape.lineWidth * own.k,
                     Renderer::pixelColor(*shape.strokeColor, opacity));
}

void drawTree(const Layer& layer, const Transform& parent, double opacity, Rasterizer& r,
              bool skipBackground, int depth) {
    // Opacity is checked as `!(x > 0)` so that NaN also draws nothing. The subtree is dropped
    // before any drawing.
    if (layer.hidden || !(layer.opacity > 0) || depth > maximumLayerDepth) return;
    // Opacity multiplies down and is capped at 1 per layer: a parent at 0.5 and a layer at 0.8
    // give 0.4.
    opacity *= std::min(layer.opacity, 1.0);
    const Rect device = parent.apply(layer.frame);
    // `own` maps the layer's sublayers and path into device space, while `device` is the layer's
    // own frame in the parent's space. A non-finite transform drops the whole subtree, background
    // included.
    const Transform own = parent.inside(layer);
    if (!own.isFinite()) return;
    const double radius = layer.cornerRadius * own.k;

    // The root's background is skipped when render already laid it as the coat, so it is not
    // blended twice.
    if (layer.backgroundColor && !skipBackground)
        r.fillRoundedRect(device, radius, Renderer::pixelColor(*layer.backgroundColor, opacity));
    if (layer.contents)
        r.drawImage(*layer.contents, device, filterFor(layer, *layer.contents, device), opacity);
    if (auto shape = dynamic_cast<const ShapeLayer*>(&layer)) strokeShape(*shape, own, opacity, r);

    // The clip is restored after the sublayers, so masking limits neither siblings nor this
    // layer's own border, which is drawn last and on top.
    const PixelBox saved = r.clip();
    if (layer.masksToBounds) r.setClip(saved.intersection(roundedBox(device)));
    if (!r.clip().isEmpty())
        for (const auto& sub : layer.sublayers())
            drawTree(*sub, own, opacity, r, false, depth + 1);
    r.setClip(saved);

    if (layer.borderWidth > 0)
        r.strokeRoundedRectInside(device, radius, layer.borderWidth * own.k,
                                  Renderer::pixelColor(layer.borderColor, opacity));
}

// Whether every pixel of an image is opaque. Images never change, so the answer is
// kept per image while the image lives.
bool isOpaque(const ImageRef& image) {
    struct Entry {
        std::weak_ptr<const Image> image;
        bool opaque;
    };
    static std::vector<Entry> cache;
    // Lookup compares the live image pointer, so an expired entry never matches. Pruning and the
    // 64-entry cap run only on a miss.
    for (const Entry& e : cache)
        if (e.image.lock() == image) return e.opaque;
    std::erase_if(cache, [](const Entry& e) { return e.image.expired(); });
    if (cache.size() > 64) cache.clear();
    bool opaque = true;
    const auto bytes = image->bytes();
    // The alpha byte of each 4-byte pixel is checked. An image with no bytes counts as opaque.
    for (size_t i = 3; i < bytes.size() && opaque; i += 4)
        opaque = bytes[i] == 255;
    cache.push_back({image, opaque});
    return opaque;
}

// The largest block of device pixels that some layer paints fully opaque, so the
// coat beneath it need not be painted. Only whole pixels count.
void findCover(const Layer& layer, const Transform& parent, const PixelBox& clip, PixelBox& best,
               int depth) {
    // A layer below full opacity ends the search for its whole subtree, because an opaque child
    // inside it is still blended.
    if (layer.hidden || layer.opacity < 1 || depth > maximumLayerDepth) return;
    const Rect device = parent.apply(layer.frame);
    const Transform own = parent.inside(layer);
    if (!own.isFinite()) return;
    auto consider = [&](PixelBox box) {
        box = box.intersection(clip);
        // Area is taken in 64 bits so that large boxes cannot overflow int.
        const auto area = [](const PixelBox& b) { return int64_t(b.x1 - b.x0) * (b.y1 - b.y0); };
        if (!box.isEmpty() && area(box) > area(best)) best = box;
    };
    // Coordinates are clamped before int conversion, so huge or infinite edges still convert.
    // `inner` keeps only whole pixels: an edge from 10.3 to 20.7 gives [11, 20).
    const double limit = 1e9;
    auto inner = [&](double lo, double hi) {
        return std::pair{int(std::ceil(std::clamp(lo, -limit, limit))),
                         int(std::floor(std::clamp(hi, -limit, limit)))};
    };
    // Rounded corners leave partial pixels, so only square layers can count as cover.
    if (layer.cornerRadius == 0) {
        if (layer.backgroundColor && Renderer::pixelColor(*layer.backgroundColor).a == 255) {
            const auto [x0, x1] = inner(device.minX(), device.maxX());
            const auto [y0, y1] = inner(device.minY(), device.maxY());
            consider({x0, y0, x1, y1});
        }
        if (layer.contents &&
            filterFor(layer, *layer.contents, device) == MagnificationFilter::nearest &&
            isOpaque(layer.contents)) {
            // Pixels whose centres lie inside, as the image is drawn.
            const auto [x0, x1] = inner(device.minX() - 0.5, device.maxX() - 0.5);
            const auto [y0, y1] = inner(device.minY() - 0.5, device.maxY() - 0.5);
            consider({x0, y0, x1 + 1, y1 + 1});
        }
    }
    // Sublayers of a masking layer are searched only within its bounds, matching what drawTree
    // clips.
    const PixelBox inside = layer.masksToBounds ? clip.intersection(roundedBox(device)) : clip;
    if (inside.isEmpty()) return;
    for (const auto& sub : layer.sublayers())
        findCover(*sub, own, inside, best, depth + 1);
}

// Sets the pixels of `region` to `color` (transparent too), except inside `hole`.
void fillAround(Framebuffer& fb, Rgba8 color, const PixelBox& region, const PixelBox& hole) {
    // Pixels are overwritten, not blended, so the region's old contents are gone. `hole` must lie
    // within `region`, which holds because findCover intersects every candidate with the region.
    const uint32_t value = Framebuffer::pack(color);
    for (int j = region.y0; j < region.y1; ++j) {
        uint32_t* row = fb.row(j);
        if (hole.isEmpty() || j < hole.y0 || j >= hole.y1) {
            std::fill(row + region.x0, row + region.x1, value);
            continue;
        }
        // Rows that cross the hole are filled only to its left and right. The hole keeps its old
        // pixels because an opaque layer will overwrite them.
        std::fill(row + region.x0, row + hole.x0, value);
        std::fill(row + hole.x1, row + region.x1, value);
    }
}

} // namespace

Rgba8 Renderer::pixelColor(const Color& color, double opacity) {
    const Color c = convertedToSRGB(color);
    auto channel = [](double v) {
        // Each channel is clamped to [0, 1], scaled by 255 and rounded, and non-finite values
        // become 0. Alpha 0.5 at opacity 0.5 gives 0.25 × 255 = 63.75, which rounds to 64.
        return uint8_t(std::isfinite(v) ? std::lround(std::clamp(v, 0.0, 1.0) * 255) : 0);
    };
    return {channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha * opacity)};
}

void Renderer::drawLayer(const Layer& layer, double scale, Point origin, Framebuffer& target) {
    Rasterizer r(target);
    drawTree(
        layer,
        {scale, origin.x - scale * layer.frame.origin.x, origin.y - scale * layer.frame.origin.y},
        1, r, false, 0);
}

PixelBox Renderer::frameBox(View& root, double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) return {};
    const Rect frame = root.frame();
    // The small epsilon keeps floating-point noise from adding a pixel: 390 × 2 coming out as
    // 780.0000000001 still gives 780.
    const double w = std::ceil(frame.width() * scale - 1e-9),
                 h = std::ceil(frame.height() * scale - 1e-9);
    const bool fits = std::isfinite(w) && std::isfinite(h) && w <= Framebuffer::maxSide &&
                      h <= Framebuffer::maxSide;
    // NaN sizes fail the `w > 0` test. Negative or zero sizes, and sizes beyond the framebuffer's
    // limits, give an empty box.
    if (!fits || !(w > 0) || !(h > 0) || w * h > double(Framebuffer::maxPixels)) return {};
    return {0, 0, int(w), int(h)};
}

std::optional<Rgba8> Renderer::opaqueCoat(const Layer& root) {
    if (root.hidden || root.opacity < 1 || !root.backgroundColor || root.cornerRadius != 0)
        return std::nullopt;
    const Rgba8 color = pixelColor(*root.backgroundColor);
    if (color.a != 255) return std::nullopt;
    return color;
}

void Renderer::render(View& root, double scale, Framebuffer& target) {
    // The maximal square is cut down to the frame box by the region overload, so this draws
    // everything.
    render(root, scale, target, {0, 0, Framebuffer::maxSide, Framebuffer::maxSide});
}

void Renderer::render(View& root, double scale, Framebuffer& target, PixelBox region) {
    root.layoutIfNeeded();
    const PixelBox all = frameBox(root, scale);
    // A mismatched target is reallocated. The old pixels are gone, so the region widens to the
    // whole frame.
    if (target.width() != all.x1 || target.height() != all.y1) {
        target = Framebuffer(all.x1, all.y1);
        region = all;
    }
    if (target.isEmpty()) return;
    region = region.intersection(all);
    if (region.isEmpty()) return;

    const Layer& layer = *root.layer();
    const bool visible = !layer.hidden && layer.opacity >= 1;
    const std::optional<Rgba8> coat = opaqueCoat(layer);
    const Rect frame = root.frame();
    const Transform top{scale, -scale * frame.origin.x, -scale * frame.origin.y};
    // Pixels that a sublayer paints opaque need no coat; a root that is hidden or
    // translucent lets the coat show through them, so it has none. In a small region
    // the coat costs less than the search.
    const auto area = [](const PixelBox& b) { return int64_t(b.x1 - b.x0) * (b.y1 - b.y0); };
    PixelBox cover;
    // The cover search runs only when the region is at least a quarter of the frame. It starts at
    // depth 1 with the root's sublayers, since the root's own background is the coat.
    if (visible && area(region) * 4 >= area(all)) {
        const Rect device = top.apply(layer.frame);
        const Transform own = top.inside(layer);
        const PixelBox inside =
            layer.masksToBounds ? region.intersection(roundedBox(device)) : region;
        if (own.isFinite())
            for (const auto& sub : layer.sublayers())
                findCover(*sub, own, inside, cover, 1);
    }
    // Without a coat the region is cleared to transparent before drawing.
    fillAround(target, coat.value_or(Rgba8{}), region, cover);
    Rasterizer r(target);
    r.setClip(region);
    drawTree(layer, top, 1, r, coat.has_value(), 0);
}

Framebuffer Renderer::render(View& root, double scale) {
    Framebuffer target;
    render(root, scale, target);
    return target;
}

std::optional<std::vector<uint8_t>> Renderer::pngScreenshot(View& root, double scale) {
    const Framebuffer fb = render(root, scale);
    if (fb.isEmpty()) return std::nullopt;
    // The framebuffer's BGRA bytes are wrapped as an image for PNG encoding. A failed wrap also
    // gives no screenshot.
    auto image = Image::make(fb.width(), fb.height(), fb.bgraBytes());
    if (!image) return std::nullopt;
    return encodePng(*image);
}

} // namespace platform
