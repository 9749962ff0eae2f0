#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Layer coordinates to device pixels: a uniform scale and an offset. The renderer
// and the damage tracker walk layer trees with it, so both place every layer alike.
struct DeviceTransform {
    double k = 1, ox = 0, oy = 0;

    Point apply(Point p) const { return {ox + k * p.x, oy + k * p.y}; }
    Rect apply(const Rect& r) const {
        const Point o = apply(r.origin);
        return {o.x, o.y, r.size.width * k, r.size.height * k};
    }
    bool isFinite() const {
        return std::isfinite(k) && std::isfinite(ox) && std::isfinite(oy) && k > 0;
    }
    // The transform of `layer`'s own coordinates (its sublayers' and its path's),
    // this being its superlayer's.
    DeviceTransform inside(const Layer& layer) const {
        const Rect device = apply(layer.frame);
        const double own = k * layer.scale;
        return {own, device.origin.x - own * layer.boundsOrigin.x,
                device.origin.y - own * layer.boundsOrigin.y};
    }
    friend bool operator==(const DeviceTransform&, const DeviceTransform&) = default;
};

// The pixels a layer that masks to its bounds lets its sublayers draw in.
inline PixelBox roundedBox(const Rect& r) {
    const double limit = 1e9;
    auto at = [&](double v) { return int(std::lround(std::clamp(v, -limit, limit))); };
    return {at(r.minX()), at(r.minY()), at(r.maxX()), at(r.maxY())};
}

// How a layer's image is sampled when drawn over `device`.
inline MagnificationFilter filterFor(const Layer& layer, const Image& image, const Rect& device) {
    const bool magnified =
        device.width() >= double(image.width()) && device.height() >= double(image.height());
    const LayerFilter f = magnified ? layer.magnificationFilter : layer.minificationFilter;
    return f == LayerFilter::nearest ? MagnificationFilter::nearest : MagnificationFilter::linear;
}

// Layers nested deeper than this are not drawn; real trees are a few dozen deep.
constexpr int maximumLayerDepth = 256;

} // namespace platform
