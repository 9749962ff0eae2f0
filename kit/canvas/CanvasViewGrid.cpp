/*
 * Draws overlays on the sprite view's layer in content points (s per pixel): a 16-pixel tile grid,
 * a one-pixel grid and thin bands along the vertical and horizontal centre lines for symmetry.
 * `refreshGrid` creates a wanted layer only while none exists and drops unwanted ones. An existing
 * layer is never rebuilt, so a new bitmap size, scale or colour shows only after the layer is
 * switched off and on.
 */
#include "kit/canvas/CanvasView.h"

#include "kit/document/DocumentController.h"
#include "platform/ui/Screen.h"

namespace dotloom {

namespace {

constexpr int64_t tileSize = 16;      // pixels
constexpr double tileLineWidth = 0.2; // points
constexpr double guideWidth = 0.2;    // points

// Horizontal lines at every `step` pixels from the top, then vertical ones from the
// left, as far as they stay on the sprite; `s` points a pixel.
platform::Path gridPath(int64_t w, int64_t h, int64_t step, double s) {
    platform::Path path;
    const double right = s * double(w), bottom = s * double(h);
    // Example: h = 40, step 16 gives lines at 0, 16 and 32 pixels. The bottom edge gets a line
    // only when h is a multiple of step.
    for (int64_t i = 0; i <= h / step; ++i) {
        const double y = double(step * i) * s;
        path.moveTo({0, y});
        path.addLineTo({right, y});
    }
    for (int64_t j = 0; j <= w / step; ++j) {
        const double x = double(step * j) * s;
        path.moveTo({x, 0});
        path.addLineTo({x, bottom});
    }
    path.closeSubpath();
    return path;
}

// Drops a layer that is no longer wanted.
template <class L> void removeLayer(std::shared_ptr<L>& layer) {
    // Doing nothing on a null layer lets `refreshGrid` call this whether or not the layer exists.
    if (!layer) return;
    layer->removeFromSuperlayer();
    layer.reset();
}

} // namespace

platform::ShapeLayerRef CanvasView::makeGridLayer(platform::Path path, double lineWidth,
                                                  const platform::DynamicColor& color) {
    auto layer = platform::ShapeLayer::make();
    layer->lineWidth = lineWidth;
    layer->path = std::move(path);
    // The colour is resolved once, in the current appearance, when the layer is made.
    layer->strokeColor = color.resolved(traitCollection());
    spriteView->layer()->addSublayer(layer);
    return layer;
}

platform::LayerRef CanvasView::makeGuideLayer(const platform::Rect& frame) {
    auto layer = platform::Layer::make();
    layer->frame = frame;
    layer->borderWidth = guideWidth;
    // The guide takes the view's tint colour at creation.
    layer->borderColor = tintColor();
    spriteView->layer()->addSublayer(layer);
    return layer;
}

void CanvasView::refreshGrid() {
    const auto& context = documentController->context();
    if (!context) return;
    const int64_t w = context->width(), h = context->height();
    const double s = spriteZoomScale_;

    if (!tileGridEnabled)
        removeLayer(tileGridLayer);
    else if (!tileGridLayer)
        tileGridLayer = makeGridLayer(gridPath(w, h, tileSize, s), tileLineWidth, tileGridColor);

    // A tenth of a device pixel before zooming: faint at fit, clearer as it zooms.
    if (!pixelGridEnabled)
        removeLayer(pixelGridLayer);
    else if (!pixelGridLayer)
        pixelGridLayer = makeGridLayer(gridPath(w, h, 1, s), 0.1 / platform::Screen::main().scale(),
                                       pixelGridColor);

    // Subtracting half the width centres the band on the midline: w = 32, s = 2 puts the vertical
    // guide at x = 31.9 with width 0.2.
    const double halfGuide = guideWidth / 2;
    if (!documentController->verticalSymmetry)
        removeLayer(verticalSymmetryLineLayer);
    else if (!verticalSymmetryLineLayer)
        verticalSymmetryLineLayer =
            makeGuideLayer({s * double(w) * 0.5 - halfGuide, 0, guideWidth, s * double(h)});

    if (!documentController->horizontalSymmetry)
        removeLayer(horizontalSymmetryLineLayer);
    else if (!horizontalSymmetryLineLayer)
        horizontalSymmetryLineLayer =
            makeGuideLayer({0, s * double(h) * 0.5 - halfGuide, s * double(w), guideWidth});
}

} // namespace dotloom
