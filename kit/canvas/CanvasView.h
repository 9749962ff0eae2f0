#pragma once

#include "kit/canvas/CanvasViewDelegate.h"
#include "kit/canvas/FingerAction.h"
#include "kit/document/DocumentController.h"
#include "kit/document/DocumentView.h"
#include "kit/values/PixelPoint.h"
#include "kit/values/Tool.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/DynamicColor.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HoverGestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PencilInteraction.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ShapeLayer.h"

#include <memory>
#include <optional>
#include <vector>

namespace dotloom {

class DocumentController;
namespace tools {
struct ToolTouch;
}

// The zoomable canvas that shows a document's sprite over a checkerboard and turns
// touches, stylus input, hover and multi-finger gestures into edits of its document
// controller. It owns the controller, which refers back to it weakly.
//
// Geometry: the content is laid out at `spriteZoomScale` (s) points per sprite
// pixel, so pixel (x, y) covers (s·x, s·y)–(s·(x+1), s·(y+1)) in the sprite view;
// the scroll view's zoom enlarges that content on screen. All conversion from touch
// locations to pixels happens in `makePixelPoint`. What the current tool does with a
// touch is its own type in kit/canvas/tools; the canvas routes the phases to it.
//
// Always held by a shared_ptr (use `make`): timers, gestures and the document
// controller refer to it.
class CanvasView : public platform::ScrollView,
                   public platform::ScrollViewDelegate,
                   public platform::PencilInteractionDelegate,
                   public platform::GestureRecognizerDelegate,
                   public DocumentView {
  public:
    using FingerAction = dotloom::FingerAction;

    static constexpr double defaultMinimumZoomScale = 1.0;
    static constexpr double defaultMaximumZoomScale = 32.0;

    // A canvas with a document controller bound to it and no view tree yet; the
    // host gives the controller a bitmap and a palette, then calls `setupView`.
    static std::shared_ptr<CanvasView> make(platform::Rect frame = {});
    // The same for a canvas described by an interface file, whose archived form of a
    // view is its frame; an archive without one gives no canvas.
    static std::shared_ptr<CanvasView> makeFromArchive(std::optional<platform::Rect> archivedFrame);

    explicit CanvasView(platform::Rect frame = {}); // use `make`

    // --- State ---------------------------------------------------------------------

    std::shared_ptr<DocumentController> documentController;
    std::shared_ptr<CanvasViewDelegate> canvasDelegate;
    // The zoomed content, sized by its checkerboard image.
    std::shared_ptr<platform::ImageView> checkerboardView = platform::ImageView::make();
    // The sprite, stretched over the checkerboard.
    std::shared_ptr<platform::ImageView> spriteView = platform::ImageView::make();
    // Outlines the tool's footprint under a hovering stylus or the last touch.
    std::shared_ptr<platform::View> hoverView = platform::View::make();
    // A picture shown faintly under the sprite (an animation's neighbouring frames);
    // absent unless a host sets one with `setOnionSkin`.
    std::shared_ptr<platform::ImageView> onionSkinView;
    static constexpr double onionSkinOpacity = 0.3;
    // The tool's footprint in pixels, as last given to `toolSizeChanged`.
    PixelSize toolSizeCopy{1, 1};
    bool pixelGridEnabled = false;
    bool tileGridEnabled = false;
    // Present exactly while shown (see `refreshGrid`).
    platform::ShapeLayerRef tileGridLayer;
    platform::ShapeLayerRef pixelGridLayer;
    platform::LayerRef verticalSymmetryLineLayer;
    platform::LayerRef horizontalSymmetryLineLayer;
    // Checker colours count at the next `makeCheckerboard`, grid colours at the next
    // `refreshGrid`.
    platform::DynamicColor checkerboardColor1 = platform::DynamicColor::systemGray4();
    platform::DynamicColor checkerboardColor2 = platform::DynamicColor::systemGray5();
    platform::DynamicColor tileGridColor = platform::DynamicColor::systemGray3();
    platform::DynamicColor pixelGridColor = platform::DynamicColor::systemGray3();

    // The document controller's current tool; assigning goes through it, with all
    // its effects.
    const Tool& tool() const;
    virtual void setTool(Tool tool);

    // Pinch zoom between 1 and 32; turning it off holds the zoom where it is.
    bool zoomEnabled() const { return zoomEnabled_; }
    virtual void setZoomEnabled(bool enabled);
    // True for 0.1 s after each `zoomToFit`.
    bool zoomEnabledOverride = false;
    FingerAction nonDrawingFingerAction = FingerAction::ignore;
    // What a finger does now: `nonDrawingFingerAction` once a stylus was used while
    // the user prefers drawing with the stylus only, `draw` otherwise.
    virtual FingerAction fingerAction() const;
    bool twoFingerUndoEnabled = true;
    bool applePencilUsed = false;
    bool applePencilCanEyedrop = true;
    // Fill the closed path of a finished pencil stroke.
    bool shouldFillPaths = false;
    // Most pixels one tap of the fill tool paints; an editor may lift the bound.
    int64_t fillLimit = DocumentController::maximumFillCount;
    // A user pinch is in progress; size changes do not re-fit meanwhile.
    bool userWillStartZooming = false;

    // Content points per sprite pixel (s). A write resizes the hover square.
    double spriteZoomScale() const { return spriteZoomScale_; }
    virtual void setSpriteZoomScale(double scale);
    // Start of a move drag, in sprite-view coordinates.
    std::optional<platform::Point> dragStartPoint;
    // The picture as it was when a move began (the document's move snapshot); the
    // content takes its size.
    const platform::ImageRef& spriteCopy() const;
    virtual void setSpriteCopy(platform::ImageRef image);

    // Whether a host may let a pinch begin now.
    virtual bool shouldStartZooming() const;

    // --- Structure -----------------------------------------------------------------

    // Builds the view tree, gestures and stylus interaction, shows the sprite, and
    // fits it to the view 0.1 s later. Once, after the controller has its bitmap.
    virtual void setupView();
    // Rebuilds the checkerboard for the bitmap's size, one point a square; lowers
    // the sprite scale to 1 when the view is too narrow for 4 × s points a pixel.
    virtual void makeCheckerboard();
    // Shows `image` (the sprite's size) faintly between the checkerboard and the
    // sprite; null removes the view again. Never part of the document.
    void setOnionSkin(platform::ImageRef image);
    // Remembers the tool's footprint and sizes the hover square to it.
    void toolSizeChanged(PixelSize size) override;
    // Whether the operation in progress is still small enough to discard.
    virtual bool drawnPointsAreCancelable() const;

    // --- Zoom ----------------------------------------------------------------------

    // Zooms so the whole sprite fills the safe area; nothing while it has no size.
    virtual void zoomToFit();

    // --- Grids ---------------------------------------------------------------------

    // Adds or removes the tile grid, pixel grid and symmetry guides to match their
    // flags. A shown layer is kept as it is until switched off.
    virtual void refreshGrid();

    // --- Input ---------------------------------------------------------------------

    // The top-left pixel of a footprint of `toolSize` centred under a location in
    // sprite-view coordinates; may lie outside the bitmap.
    virtual PixelPoint makePixelPoint(platform::Point touchLocation, PixelSize toolSize) const;
    virtual void doUndo();
    virtual void doRedo();
    // The two- and three-finger taps: only while the operation record is small.
    virtual void doUndoForAltGesture();
    virtual void doRedoForAltGesture();
    virtual void hoverGesture(platform::HoverGestureRecognizer& recognizer);
    // Shows the hover square at a pixel of the sprite and makes it the hover point,
    // or hides it and clears the hover point for a pixel outside.
    virtual void updateHoverView(PixelPoint at);
    virtual bool validateTouchesForCurrentTool(const platform::TouchSet& touches) const;
    // Applies one event's samples of a touch, oldest first, then refreshes once.
    virtual void addSamples(const std::vector<platform::TouchRef>& samples);

    // --- Platform callbacks ----------------------------------------------------------

    void pencilInteractionDidTap(platform::PencilInteraction& interaction) override;
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginZooming(platform::ScrollView& scrollView,
                                    platform::View* view) override;
    void scrollViewDidZoom(platform::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(platform::ScrollView& scrollView, platform::View* view,
                                 double scale) override;

    // Every change of size re-fits the sprite, except during a user pinch.
    void setBounds(const platform::Rect& bounds) override;
    // The document's undo history.
    std::shared_ptr<platform::UndoManager> undoManager() const override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    void touchesBegan(const platform::TouchSet& touches, const platform::Event* event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event* event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event* event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event* event) override;

    // --- Showing the document ----------------------------------------------------------

    // The image goes into the sprite view between the delegate's will- and did-refresh.
    void showDocumentImage(platform::ImageRef image) override;
    // A trimmed bitmap gets a new checkerboard and a fit.
    void documentSizeChanged() override;
    void moveSnapshotTaken(const platform::Image& snapshot) override;

  private:
    std::shared_ptr<CanvasView> self();
    void addGestures();
    platform::ShapeLayerRef makeGridLayer(platform::Path path, double lineWidth,
                                          const platform::DynamicColor& color);
    platform::LayerRef makeGuideLayer(const platform::Rect& frame);
    // A touch's location as the tools see it, with a footprint of `footprintSize`.
    tools::ToolTouch toolTouch(platform::Point location, PixelSize footprintSize);
    // What every touch's end does once its tool is done with it.
    void finishTouch(const platform::Touch& touch);
    void hideHover();

    bool zoomEnabled_ = true;
    double spriteZoomScale_ = 2.0;
};

using CanvasViewRef = std::shared_ptr<CanvasView>;

} // namespace dotloom
