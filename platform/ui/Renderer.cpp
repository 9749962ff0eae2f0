#include "platform/ui/Renderer.h"

#include "platform/graphics/ColorConversion.h"
#include "platform/graphics/Png.h"
#include "platform/ui/Rasterizer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Layer coordinates to device pixels: a uniform scale and an offset.
struct Transform {
    double k = 1, ox = 0, oy = 0;
    Point apply(Point p) const { return {ox + k * p.x, oy + k * p.y}; }
    Rect apply(const Rect& r) const {
        const Point o = apply(r.origin);
        return {o.x, o.y, r.size.width * k, r.size.height * k};
    }
};

bool finite(const Transform& t) {
    return std::isfinite(t.k) && std::isfinite(t.ox) && std::isfinite(t.oy) && t.k > 0;
}

PixelBox roundedBox(const Rect& r) {
    const double limit = 1e9;
    auto at = [&](double v) { return int(std::lround(std::clamp(v, -limit, limit))); };
    return {at(r.minX()), at(r.minY()), at(r.maxX()), at(r.maxY())};
}

MagnificationFilter filterFor(const Layer& layer, const Image& image, const Rect& device) {
    const bool magnified = device.width() >= double(image.width()) &&
                           device.height() >= double(image.height());
    const LayerFilter f = magnified ? layer.magnificationFilter : layer.minificationFilter;
    return f == LayerFilter::nearest ? MagnificationFilter::nearest : MagnificationFilter::linear;
}

void strokeShape(const ShapeLayer& shape, const Transform& own, double opacity, Rasterizer& r) {
    if (!shape.strokeColor || !(shape.lineWidth > 0) || shape.path.isEmpty()) return;
    std::vector<Segment> segments;
    for (const auto& subpath : shape.path.subpaths())
        for (size_t i = 1; i < subpath.size(); ++i)
            segments.push_back({own.apply(subpath[i - 1]), own.apply(subpath[i])});
    r.strokeSegments(segments, shape.lineWidth * own.k, Renderer::pixelColor(*shape.strokeColor, opacity));
}

void drawTree(const Layer& layer, const Transform& parent, double opacity, Rasterizer& r,
              bool skipBackground, int depth) {
    // Depth guards against absurd trees; real ones are a few dozen levels deep.
    if (layer.hidden || !(layer.opacity > 0) || depth > 256) return;
    opacity *= std::min(layer.opacity, 1.0);
    const Rect device = parent.apply(layer.frame);
    const double k = parent.k * layer.scale;
    const Transform own{k, device.origin.x - k * layer.boundsOrigin.x,
                        device.origin.y - k * layer.boundsOrigin.y};
    if (!finite(own)) return;
    const double radius = layer.cornerRadius * k;

    if (layer.backgroundColor && !skipBackground)
        r.fillRoundedRect(device, radius, Renderer::pixelColor(*layer.backgroundColor, opacity));
    if (layer.contents)
        r.drawImage(*layer.contents, device, filterFor(layer, *layer.contents, device), opacity);
    if (auto shape = dynamic_cast<const ShapeLayer*>(&layer)) strokeShape(*shape, own, opacity, r);

    const PixelBox saved = r.clip();
    if (layer.masksToBounds) r.setClip(saved.intersection(roundedBox(device)));
    if (!r.clip().isEmpty())
        for (const auto& sub : layer.sublayers()) drawTree(*sub, own, opacity, r, false, depth + 1);
    r.setClip(saved);

    if (layer.borderWidth > 0)
        r.strokeRoundedRectInside(device, radius, layer.borderWidth * k,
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
    for (const Entry& e : cache)
        if (e.image.lock() == image) return e.opaque;
    std::erase_if(cache, [](const Entry& e) { return e.image.expired(); });
    if (cache.size() > 64) cache.clear();
    bool opaque = true;
    const auto bytes = image->bytes();
    for (size_t i = 3; i < bytes.size() && opaque; i += 4) opaque = bytes[i] == 255;
    cache.push_back({image, opaque});
    return opaque;
}

// The largest block of device pixels that some layer paints fully opaque, so the
// coat beneath it need not be painted. Only whole pixels count.
void findCover(const Layer& layer, const Transform& parent, const PixelBox& clip, PixelBox& best,
               int depth) {
    if (layer.hidden || layer.opacity < 1 || depth > 256) return;
    const Rect device = parent.apply(layer.frame);
    const double k = parent.k * layer.scale;
    const Transform own{k, device.origin.x - k * layer.boundsOrigin.x,
                        device.origin.y - k * layer.boundsOrigin.y};
    if (!finite(own)) return;
    auto consider = [&](PixelBox box) {
        box = box.intersection(clip);
        const auto area = [](const PixelBox& b) { return int64_t(b.x1 - b.x0) * (b.y1 - b.y0); };
        if (!box.isEmpty() && area(box) > area(best)) best = box;
    };
    const double limit = 1e9;
    auto inner = [&](double lo, double hi) {
        return std::pair{int(std::ceil(std::clamp(lo, -limit, limit))),
                         int(std::floor(std::clamp(hi, -limit, limit)))};
    };
    if (layer.cornerRadius == 0) {
        if (layer.backgroundColor && Renderer::pixelColor(*layer.backgroundColor).a == 255) {
            const auto [x0, x1] = inner(device.minX(), device.maxX());
            const auto [y0, y1] = inner(device.minY(), device.maxY());
            consider({x0, y0, x1, y1});
        }
        if (layer.contents && filterFor(layer, *layer.contents, device) == MagnificationFilter::nearest &&
            isOpaque(layer.contents)) {
            // Pixels whose centres lie inside, as the image is drawn.
            const auto [x0, x1] = inner(device.minX() - 0.5, device.maxX() - 0.5);
            const auto [y0, y1] = inner(device.minY() - 0.5, device.maxY() - 0.5);
            consider({x0, y0, x1 + 1, y1 + 1});
        }
    }
    const PixelBox inside = layer.masksToBounds ? clip.intersection(roundedBox(device)) : clip;
    if (inside.isEmpty()) return;
    for (const auto& sub : layer.sublayers()) findCover(*sub, own, inside, best, depth + 1);
}

// Paints `color` over the framebuffer except inside `hole`.
void fillAround(Framebuffer& fb, Rgba8 color, const PixelBox& hole) {
    if (hole.isEmpty()) {
        fb.fill(color);
        return;
    }
    Rasterizer r(fb);
    const double w = fb.width(), h = fb.height();
    r.fillRect({0, 0, w, double(hole.y0)}, color);
    r.fillRect({0, double(hole.y1), w, h - hole.y1}, color);
    r.fillRect({0, double(hole.y0), double(hole.x0), double(hole.y1 - hole.y0)}, color);
    r.fillRect({double(hole.x1), double(hole.y0), w - hole.x1, double(hole.y1 - hole.y0)}, color);
}

} // namespace

Rgba8 Renderer::pixelColor(const Color& color, double opacity) {
    const Color c = convertedToSRGB(color);
    auto channel = [](double v) {
        return uint8_t(std::isfinite(v) ? std::lround(std::clamp(v, 0.0, 1.0) * 255) : 0);
    };
    return {channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha * opacity)};
}

void Renderer::drawLayer(const Layer& layer, double scale, Point origin, Framebuffer& target) {
    Rasterizer r(target);
    drawTree(layer, {scale, origin.x - scale * layer.frame.origin.x, origin.y - scale * layer.frame.origin.y},
             1, r, false, 0);
}

void Renderer::render(View& root, double scale, Framebuffer& target) {
    if (!(scale > 0) || !std::isfinite(scale)) {
        target = Framebuffer();
        return;
    }
    root.layoutIfNeeded();
    const Rect frame = root.frame();
    const double w = std::ceil(frame.width() * scale - 1e-9), h = std::ceil(frame.height() * scale - 1e-9);
    const bool fits = std::isfinite(w) && std::isfinite(h) && w <= Framebuffer::maxSide &&
                      h <= Framebuffer::maxSide;
    const int width = fits ? int(w) : 0, height = fits ? int(h) : 0;
    if (target.width() != width || target.height() != height) target = Framebuffer(width, height);
    if (target.isEmpty()) return;

    const Layer& layer = *root.layer();
    // An opaque square background is the first coat: no need to clear beneath it.
    const bool opaqueBackground = layer.backgroundColor && layer.cornerRadius == 0 &&
                                  !layer.hidden && layer.opacity >= 1 &&
                                  pixelColor(*layer.backgroundColor).a == 255;
    const Transform top{scale, -scale * frame.origin.x, -scale * frame.origin.y};
    PixelBox cover;
    const PixelBox all{0, 0, target.width(), target.height()};
    for (const auto& sub : layer.sublayers()) {
        const Rect device = top.apply(layer.frame);
        const Transform own{top.k * layer.scale, device.origin.x - top.k * layer.scale * layer.boundsOrigin.x,
                            device.origin.y - top.k * layer.scale * layer.boundsOrigin.y};
        findCover(*sub, own, layer.masksToBounds ? all.intersection(roundedBox(device)) : all, cover, 1);
    }
    fillAround(target, opaqueBackground ? pixelColor(*layer.backgroundColor) : Rgba8{}, cover);
    Rasterizer r(target);
    drawTree(layer, top, 1, r, opaqueBackground, 0);
}

Framebuffer Renderer::render(View& root, double scale) {
    Framebuffer target;
    render(root, scale, target);
    return target;
}

std::optional<std::vector<uint8_t>> Renderer::pngScreenshot(View& root, double scale) {
    const Framebuffer fb = render(root, scale);
    if (fb.isEmpty()) return std::nullopt;
    auto image = Image::make(fb.width(), fb.height(), fb.bgraBytes());
    if (!image) return std::nullopt;
    return encodePng(*image);
}

} // namespace platform
