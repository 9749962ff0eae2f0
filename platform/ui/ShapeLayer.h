#pragma once

#include "platform/graphics/Path.h"
#include "platform/ui/Layer.h"

namespace platform {

// A layer that strokes a path of straight lines in its own coordinates, with butt
// ends; the stroke scales with the zoom of the layers above it, and a line thinner
// than a device pixel is drawn faint. Paths are stroked, not filled.
class ShapeLayer : public Layer {
  public:
    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

    Path path;
    std::optional<Color> strokeColor;
    double lineWidth = 1;
};

using ShapeLayerRef = std::shared_ptr<ShapeLayer>;

} // namespace platform
