#include "platform/ui/DamageTracker.h"

#include "platform/ui/Renderer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// The pixels `rect` touches and one more all round, for antialiased edges and for
// rounding that may land a hair apart. Nothing is drawn for a non-finite rectangle.
PixelBox touched(const Rect& rect) {
    if (!rect.isFinite()) return {};
    const double limit = 1e9;
    auto lo = [&](double v) { return int(std::floor(std::clamp(v, -limit, limit))) - 1; };
    auto hi = [&](double v) { return int(std::ceil(std::clamp(v, -limit, limit))) + 1; };
    return {lo(rect.minX()), lo(rect.minY()), hi(rect.maxX()), hi(rect.maxY())};
}

// The smallest block of image pixels in which two images of one size differ;
// empty when they are alike.
PixelBox differingPixels(const Image& a, const Image& b) {
    const int64_t w = a.width(), h = a.height(), rowBytes = a.bytesPerRow();
    int64_t x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t *ra = a.pixel(0, y), *rb = b.pixel(0, y);
        if (std::memcmp(ra, rb, size_t(rowBytes)) == 0) continue;
        auto same = [&](int64_t x) { return std::memcmp(ra + 4 * x, rb + 4 * x, 4) == 0; };
        int64_t left = 0, right = w;
        while (same(left))
            ++left;
        while (same(right - 1))
            --right;
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0) return {};
    return {int(x0), int(y0), int(x1), int(y1)};
}

} // namespace

// The points of a stroked path as they were when noted, shared by the notes of
// successive frames while the path stays the same.
struct DamageTracker::PathSnapshot {
    std::vector<std::vector<Point>> subpaths;
    // Around every point, in the layer's own coordinates; absent when a point is
    // not finite, and then the stroke may reach anywhere in its clip.
    std::optional<Rect> bounds;

    explicit PathSnapshot(const std::vector<std::vector<Point>>& points) : subpaths(points) {
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        bool allFinite = true;
        for (const auto& subpath : subpaths)
            for (Point p : subpath) {
                allFinite = allFinite && std::isfinite(p.x) && std::isfinite(p.y);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        if (allFinite && x0 <= x1) bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

// What one layer paints at one step of the drawing order: before its sublayers
// (background, image, stroke) or after them (its border). Only what reaches the
// pixels is kept, so a change that draws nothing different is no change.
struct DamageTracker::Paint {
    const Layer* layer = nullptr;
    bool border = false;
    PixelBox clip;
    Rect device;
    double radius = 0;
    std::optional<Rgba8> background;
    ImageRef image;
    MagnificationFilter filter = MagnificationFilter::nearest;
    unsigned imageAlpha = 0;
    std::shared_ptr<const PathSnapshot> path;
    DeviceTransform own;
    double lineWidth = 0;
    Rgba8 color; // of the stroke or the border
    double borderWidth = 0;
    // The pixels it may touch.
    PixelBox box;

    bool samePaintExceptImage(const Paint& o) const {
        const bool samePath =
            path == o.path || (path && o.path && path->subpaths == o.path->subpaths);
        return border == o.border && clip == o.clip && device == o.device && radius == o.radius &&
               background == o.background && filter == o.filter && imageAlpha == o.imageAlpha &&
               samePath && own == o.own && lineWidth == o.lineWidth && color == o.color &&
               borderWidth == o.borderWidth;
    }

    // The pixels where this paint and `o`, its counterpart in another frame, may
    // leave different results.
    PixelBox changedFrom(const Paint& o) const {
        if (!samePaintExceptImage(o)) return box.united(o.box);
        if (image == o.image) return {};
        if (!image || !o.image || image->width() != o.image->width() ||
            image->height() != o.image->height())
            return box.united(o.box);
        PixelBox pixels = differingPixels(*image, *o.image);
        if (pixels.isEmpty()) return {};
        const double w = double(image->width()), h = double(image->height());
        if (filter == MagnificationFilter::linear) {
            // A device pixel blends the image pixel under it with its neighbours.
            pixels = pixels.united({pixels.x0 - 1, pixels.y0 - 1, pixels.x1 + 1, pixels.y1 + 1})
                         .intersection({0, 0, int(w), int(h)});
        }
        const double kx = device.width() / w, ky = device.height() / h;
        const Rect shown(device.minX() + pixels.x0 * kx, device.minY() + pixels.y0 * ky,
                         (pixels.x1 - pixels.x0) * kx, (pixels.y1 - pixels.y0) * ky);
        return touched(shown).intersection(box);
    }
};

DamageTracker::DamageTracker() = default;
DamageTracker::~DamageTracker() = default;

PixelBox DamageTracker::update(View& root, double scale) {
    root.layoutIfNeeded();
    const Layer& layer = *root.layer();
    // The coat under everything, as the renderer lays it.
    const Frame frame{Renderer::frameBox(root, scale), scale, Renderer::opaqueCoat(layer)};

    next_.clear();
    if (!frame.all.isEmpty()) {
        const Rect rootFrame = root.frame();
        const DeviceTransform top{scale, -scale * rootFrame.origin.x, -scale * rootFrame.origin.y};
        note(layer, top, 1, frame.all, frame.coat.has_value(), 0);
    }
    const bool whole = !valid_ || !(frame == frame_);
    const PixelBox damage = whole ? frame.all : changes().intersection(frame.all);
    std::swap(paints_, next_);
    next_.clear();
    frame_ = frame;
    valid_ = true;
    return damage;
}

// Mirrors the renderer's walk of the tree.
void DamageTracker::note(const Layer& layer, const DeviceTransform& parent, double opacity,
                         const PixelBox& clip, bool skipBackground, int depth) {
    if (layer.hidden || !(layer.opacity > 0) || depth > maximumLayerDepth) return;
    opacity *= std::min(layer.opacity, 1.0);
    const Rect device = parent.apply(layer.frame);
    const DeviceTransform own = parent.inside(layer);
    if (!own.isFinite()) return;
    const double radius = layer.cornerRadius * own.k;

    Paint before;
    before.layer = &layer;
    before.clip = clip;
    PixelBox box;
    if (layer.backgroundColor && !skipBackground) {
        const Rgba8 color = Renderer::pixelColor(*layer.backgroundColor, opacity);
        if (color.a > 0) {
            before.background = color;
            before.device = device;
            before.radius = radius;
            box = touched(device);
        }
    }
    noteContents(layer, device, own, opacity, before, box);
    before.box = box.intersection(clip);
    if (!before.box.isEmpty()) next_.push_back(std::move(before));

    const PixelBox inside = layer.masksToBounds ? clip.intersection(roundedBox(device)) : clip;
    if (!inside.isEmpty())
        for (const auto& sub : layer.sublayers())
            note(*sub, own, opacity, inside, false, depth + 1);

    if (layer.borderWidth > 0) {
        Paint after;
        after.layer = &layer;
        after.border = true;
        after.clip = clip;
        after.device = device;
        after.radius = radius;
        after.color = Renderer::pixelColor(layer.borderColor, opacity);
        after.borderWidth = layer.borderWidth * own.k;
        after.box = touched(device).intersection(clip);
        if (after.color.a > 0 && !after.box.isEmpty()) next_.push_back(std::move(after));
    }
}

// The image and the path stroke of a layer, drawn over its background.
void DamageTracker::noteContents(const Layer& layer, const Rect& device, const DeviceTransform& own,
                                 double opacity, Paint& paint, PixelBox& box) const {
    // The alpha the image is drawn with; at zero it leaves no trace.
    const unsigned alpha = unsigned(std::lround(std::min(opacity, 1.0) * 255));
    if (layer.contents && alpha > 0) {
        paint.image = layer.contents;
        paint.filter = filterFor(layer, *layer.contents, device);
        paint.imageAlpha = alpha;
        paint.device = device;
        box = box.united(touched(device));
    }
    const auto* shape = dynamic_cast<const ShapeLayer*>(&layer);
    if (!shape || !shape->strokeColor || !(shape->lineWidth > 0) || shape->path.isEmpty()) return;
    paint.color = Renderer::pixelColor(*shape->strokeColor, opacity);
    if (paint.color.a == 0) return;
    paint.path = snapshot(*shape);
    paint.own = own;
    paint.lineWidth = shape->lineWidth;
    if (!paint.path->bounds) {
        box = paint.clip;
        return;
    }
    const double half = shape->lineWidth * own.k / 2;
    const Rect r = own.apply(*paint.path->bounds);
    box = box.united(
        touched({r.minX() - half, r.minY() - half, r.width() + 2 * half, r.height() + 2 * half}));
}

std::shared_ptr<const DamageTracker::PathSnapshot>
DamageTracker::snapshot(const ShapeLayer& shape) const {
    // The layer usually sits where it sat last frame: keep its snapshot if alike.
    const size_t i = next_.size();
    if (i < paints_.size() && paints_[i].layer == &shape && paints_[i].path &&
        paints_[i].path->subpaths == shape.path.subpaths())
        return paints_[i].path;
    return std::make_shared<const PathSnapshot>(shape.path.subpaths());
}

// The pixels the notes of this frame (`next_`) and the last (`paints_`) may draw
// differently. Notes of the same layers at the start and at the end of the drawing
// order pair up; the run between, where layers came, went or moved, is redrawn.
PixelBox DamageTracker::changes() const {
    const std::vector<Paint>&old = paints_, &now = next_;
    auto alike = [](const Paint& a, const Paint& b) {
        return a.layer == b.layer && a.border == b.border;
    };
    const size_t n = std::min(old.size(), now.size());
    size_t head = 0, tail = 0;
    while (head < n && alike(old[head], now[head]))
        ++head;
    while (tail < n - head && alike(old[old.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;

    PixelBox damage;
    for (size_t i = 0; i < head; ++i)
        damage = damage.united(now[i].changedFrom(old[i]));
    for (size_t i = 1; i <= tail; ++i)
        damage = damage.united(now[now.size() - i].changedFrom(old[old.size() - i]));
    for (size_t i = head; i < old.size() - tail; ++i)
        damage = damage.united(old[i].box);
    for (size_t i = head; i < now.size() - tail; ++i)
        damage = damage.united(now[i].box);
    return damage;
}

} // namespace platform
