#pragma once

namespace dotloom {

class CanvasView;

// The host's callbacks from a canvas. The canvas holds its delegate strongly.
class CanvasViewDelegate {
  public:
    virtual ~CanvasViewDelegate() = default;
    // Around every refresh of the sprite image.
    virtual void canvasViewWillRefresh(CanvasView& canvas) = 0;
    virtual void canvasViewDidRefresh(CanvasView& canvas) = 0;
    // Around an accepted touch sequence.
    virtual void canvasViewTouchesBegan(CanvasView& canvas) = 0;
    virtual void canvasViewTouchesEnded(CanvasView& canvas) = 0;
    // The user asked (by a stylus double-tap) to see the colour palette.
    virtual void showColorPalette() = 0;
};

} // namespace dotloom
