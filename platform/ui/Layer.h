#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// How a layer's image is sampled when shown larger (or smaller) than its pixels.
enum class LayerFilter { linear, nearest };

// What a view shows: a rectangle with a background, a border, rounded corners and
// an optional image, plus sublayers drawn on top of it in order. A view owns one
// layer; extra layers (grids, guides) hang under it as sublayers.
class Layer : public std::enable_shared_from_this<Layer> {
  public:
    Layer() = default;
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    // In the superlayer's coordinates; a view keeps its layer's frame equal to its own.
    Rect frame;
    // Where the layer's own coordinates start (a scroll view's offset) and how much
    // larger they show in the superlayer (a zoomed view's scale). Sublayers and the
    // drawing of a layer are in its own coordinates.
    Point boundsOrigin;
    double scale = 1;
    Rect bounds() const {
        return {boundsOrigin, {frame.size.width / scale, frame.size.height / scale}};
    }

    std::optional<Color> backgroundColor;
    double borderWidth = 0;
    Color borderColor = Color::sRGB(0, 0, 0, 1);
    double cornerRadius = 0;
    bool masksToBounds = false;
    bool hidden = false;
    double opacity = 1;
    LayerFilter magnificationFilter = LayerFilter::linear;
    LayerFilter minificationFilter = LayerFilter::linear;
    // Stretched over the layer's bounds.
    ImageRef contents;

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // Puts `layer` right below `sibling` (on top when `sibling` is not a sublayer).
    void insertSublayer(const std::shared_ptr<Layer>& layer, const Layer* below);
    void removeFromSuperlayer();

  private:
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
};

using LayerRef = std::shared_ptr<Layer>;

} // namespace platform
