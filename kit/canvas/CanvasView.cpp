/*
 * Builds the zoomable canvas and shows its document: `make` creates the view and then binds a
 * document controller to it, and the property accessors forward to that controller. `setupView`
 * builds the nested views (checkerboard, sprite, hover square), the gestures and the stylus
 * interaction, then refreshes, draws the board and schedules a fit. All content geometry uses s =
 * `spriteZoomScale_` points per sprite pixel. The checkerboard image sets the content size, and
 * the hover square is placed and sized in that same geometry. A change of s re-sizes the hover
 * square through `toolSizeChanged`.
 */
#include "kit/canvas/CanvasView.h"

#include "kit/document/DocumentController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dotloom {

namespace {

// A colour as the four bytes of an image pixel: blue, green, red, alpha.
std::array<uint8_t, 4> toBgra(const platform::Color& c) {
    // Clamps a channel to 0…1, scales it to 0…255 and rounds half away from zero, so 0.5 gives
    // lround(127.5) = 128.
    auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(c.blue), byte(c.green), byte(c.red), byte(c.alpha)};
}

} // namespace

CanvasView::CanvasView(platform::Rect frame) : platform::ScrollView(frame) {}

std::shared_ptr<CanvasView> CanvasView::make(platform::Rect frame) {
    // The view must already be owned by a shared_ptr before the controller is made from it, and
    // `self()` depends on that same ownership.
    auto canvas = std::make_shared<CanvasView>(frame);
    canvas->documentController = DocumentController::make(canvas);
    return canvas;
}

std::shared_ptr<CanvasView>
CanvasView::makeFromArchive(std::optional<platform::Rect> archivedFrame) {
    // An archive without a frame yields null rather than a zero-sized canvas.
    if (!archivedFrame) return nullptr;
    return make(*archivedFrame);
}

std::shared_ptr<CanvasView> CanvasView::self() {
    // `shared_from_this` needs the shared ownership that `make` sets up.
    return std::static_pointer_cast<CanvasView>(shared_from_this());
}

// --- Properties -------------------------------------------------------------------

const Tool& CanvasView::tool() const {
    return documentController->tool();
}

void CanvasView::setTool(Tool tool) {
    documentController->setTool(std::move(tool));
}

void CanvasView::setSpriteZoomScale(double scale) {
    spriteZoomScale_ = scale;
    // Re-applies the last footprint so the hover square takes the new scale.
    toolSizeChanged(toolSizeCopy);
}

const platform::ImageRef& CanvasView::spriteCopy() const {
    static const platform::ImageRef none;
    // The result is a reference, so the no-controller case returns a function-local static empty
    // ref, which outlives the call.
    return documentController ? documentController->moveSnapshot() : none;
}

void CanvasView::setSpriteCopy(platform::ImageRef image) {
    if (documentController) documentController->setMoveSnapshot(image);
    // A controller bound to another view does not report back here.
    if (image && (!documentController || documentController->canvasView.lock().get() != this))
        moveSnapshotTaken(*image);
}

void CanvasView::moveSnapshotTaken(const platform::Image& snapshot) {
    // The content takes the snapshot's size in points.
    setContentSize({snapshot.pointWidth(), snapshot.pointHeight()});
}

void CanvasView::showDocumentImage(platform::ImageRef image) {
    // Copying the delegate pointer keeps it alive through the callback, even if the callback
    // replaces `canvasDelegate`.
    if (auto delegate = canvasDelegate) delegate->canvasViewWillRefresh(*this);
    spriteView->setImage(std::move(image));
    if (auto delegate = canvasDelegate) delegate->canvasViewDidRefresh(*this);
}

void CanvasView::documentSizeChanged() {
    // The board is rebuilt first so the content has its new size, and possibly a lowered sprite
    // scale, before the fit.
    makeCheckerboard();
    zoomToFit();
}

FingerAction CanvasView::fingerAction() const {
    // Both conditions must hold: the system prefers stylus-only drawing, and this canvas has
    // already seen a stylus touch.
    if (platform::PencilInteraction::prefersPencilOnlyDrawing() && applePencilUsed)
        return nonDrawingFingerAction;
    return FingerAction::draw;
}

void CanvasView::setBounds(const platform::Rect& bounds) {
    platform::ScrollView::setBounds(bounds);
    // The controller may be absent here, and a fit with no bitmap or during a user pinch is
    // skipped.
    if (documentController && documentController->context() && !userWillStartZooming) zoomToFit();
}

std::shared_ptr<platform::UndoManager> CanvasView::undoManager() const {
    return documentController ? documentController->undoManager.lock() : nullptr;
}

// --- Structure --------------------------------------------------------------------

void CanvasView::setupView() {
    // The canvas is its own scroll-view delegate, which again needs shared ownership.
    setDelegate(self());
    // One finger never scrolls: it draws.
    panGestureRecognizer()->minimumNumberOfTouches = 2;
    // Touches go to the canvas without the scroll view's delay, so a stroke starts on contact.
    delaysContentTouches = false;
    setMinimumZoomScale(defaultMinimumZoomScale);
    setMaximumZoomScale(defaultMaximumZoomScale);
    // The starting zoom lies inside the 1…32 range set just above.
    setZoomScale(4.0);
    scrollsToTop = false;
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;

    // Stylus taps arrive in `pencilInteractionDidTap`.
    auto pencil = platform::PencilInteraction::make();
    pencil->setDelegate(self());
    addInteraction(pencil);

    checkerboardView = platform::ImageView::make();
    // Nearest filtering keeps checker squares and sprite pixels hard-edged when magnified.
    checkerboardView->layer()->magnificationFilter = platform::LayerFilter::nearest;
    checkerboardView->setTranslatesAutoresizingMaskIntoConstraints(false);
    spriteView->layer()->magnificationFilter = platform::LayerFilter::nearest;
    spriteView->setTranslatesAutoresizingMaskIntoConstraints(false);

    const auto& hoverLayer = hoverView->layer();
    hoverLayer->borderWidth = 0.1;
    hoverLayer->borderColor = platform::DynamicColor::label().resolved(traitCollection());
    hoverView->setHidden(true);
    platform::Rect hoverFrame = hoverView->frame();
    // One pixel plus a hair: with s = 2 the square is 2.05 points, matching `toolSizeChanged` for
    // a 1×1 tool.
    hoverFrame.size = {spriteZoomScale_ + 0.05, spriteZoomScale_ + 0.05};
    hoverView->setFrame(hoverFrame);

    // Nesting is canvas → checkerboard → sprite → hover, so the sprite and its hover square scale
    // with the zoomed board.
    addSubview(checkerboardView);
    checkerboardView->addSubview(spriteView);
    spriteView->addSubview(hoverView);
    spriteView->pinEdges(checkerboardView);
    // The zoom lives on the zoomed view, which was just replaced: give the new one
    // the zoom set above.
    setZoomScale(zoomScale());

    addGestures();

    // The sprite is shown before the board, which then gives the content its size.
    documentController->refresh();
    makeCheckerboard();
    setUserInteractionEnabled(true);

    // The layout settles first; the pending fit keeps the canvas alive.
    platform::RunLoop::main().dispatchAfter(0.1, [canvas = self()] { canvas->zoomToFit(); });
}

void CanvasView::setOnionSkin(platform::ImageRef image) {
    // A null image removes the view, and the next image creates it again.
    if (!image) {
        if (onionSkinView) onionSkinView->removeFromSuperview();
        onionSkinView.reset();
        return;
    }
    if (!onionSkinView) {
        onionSkinView = platform::ImageView::make();
        onionSkinView->layer()->magnificationFilter = platform::LayerFilter::nearest;
        onionSkinView->setTranslatesAutoresizingMaskIntoConstraints(false);
        onionSkinView->setAlpha(onionSkinOpacity);
        // Index 0 places it behind the sprite view, which is the board's other subview.
        checkerboardView->insertSubview(onionSkinView, 0);
        onionSkinView->pinEdges(checkerboardView);
    }
    onionSkinView->setImage(std::move(image));
}

void CanvasView::addGestures() {
    // Handlers capture the canvas weakly, so recognizers the view owns do not keep it alive.
    std::weak_ptr<CanvasView> weak = self();
    // Wraps a member-function pointer in a recognizer handler that does nothing once the canvas is
    // gone.
    auto on = [weak](void (CanvasView::*action)()) {
        return [weak, action](platform::GestureRecognizer&) {
            if (auto canvas = weak.lock()) (canvas.get()->*action)();
        };
    };
    using platform::SwipeDirection;
    auto undoSwipe = platform::SwipeGestureRecognizer::make(SwipeDirection::left, 3);
    undoSwipe->addTarget(on(&CanvasView::doUndo));
    auto redoSwipe = platform::SwipeGestureRecognizer::make(SwipeDirection::right, 3);
    redoSwipe->addTarget(on(&CanvasView::doRedo));
    // Two fingers tapping once undoes, and three redo, both only through the guarded
    // alternate-gesture methods.
    auto undoTap = platform::TapGestureRecognizer::make(2, 1);
    undoTap->addTarget(on(&CanvasView::doUndoForAltGesture));
    auto redoTap = platform::TapGestureRecognizer::make(3, 1);
    redoTap->addTarget(on(&CanvasView::doRedoForAltGesture));
    auto hover = platform::HoverGestureRecognizer::make();
    hover->addTarget([weak](platform::GestureRecognizer& recognizer) {
        if (auto canvas = weak.lock())
            canvas->hoverGesture(static_cast<platform::HoverGestureRecognizer&>(recognizer));
    });
    for (platform::GestureRecognizerRef recognizer :
         std::initializer_list<platform::GestureRecognizerRef>{undoSwipe, redoSwipe, redoTap,
                                                               undoTap, hover})
        addGestureRecognizer(recognizer);
}

void CanvasView::makeCheckerboard() {
    const auto& context = documentController->context();
    // With no bitmap, nothing is drawn.
    if (!context) return;
    const int64_t w = context->width(), h = context->height();
    // Below four device points a pixel at fit the squares would blur together.
    const double safeWidth = safeAreaLayoutFrame().size.width;
    // Example: safe width 320, w = 64, s = 2 gives 320 / 128 = 2.5 < 4, so s becomes 1 (then 320 /
    // 64 = 5). The scale is lowered here but never raised again.
    if (safeWidth / (spriteZoomScale_ * double(w)) < 4) setSpriteZoomScale(1.0);

    // One point a square: s × s squares a sprite pixel.
    const double pointWidth = spriteZoomScale_ * double(w),
                 pointHeight = spriteZoomScale_ * double(h);
    // The negated test also rejects NaN sizes, along with boards under one point a side or over
    // the bitmap pixel limit.
    if (!(pointWidth >= 1 && pointHeight >= 1 &&
          pointWidth * pointHeight <= double(platform::BitmapContext::maxPixels)))
        return; // nothing sensible to render; keep the old board
    const int64_t width = std::llround(pointWidth), height = std::llround(pointHeight);
    const auto first = toBgra(checkerboardColor1.resolved(traitCollection()));
    const auto second = toBgra(checkerboardColor2.resolved(traitCollection()));
    // Rows are packed with no padding, and each pixel takes four bytes as the loop below writes
    // them.
    std::vector<uint8_t> bytes(size_t(width * height * platform::Image::bytesPerPixel));
    uint8_t* out = bytes.data();
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x, out += 4) {
            // Parity of x + y alternates the colours: (0,0) and (1,1) take the first colour, while
            // (1,0) and (0,1) take the second.
            const auto& colour = (x + y) % 2 == 0 ? first : second;
            std::copy(colour.begin(), colour.end(), out);
        }
    // Scale 1 makes one image pixel one point. If the image cannot be made, the old board stays.
    if (auto image = platform::Image::make(width, height, std::move(bytes), 1))
        checkerboardView->setImage(std::move(image));
}

void CanvasView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::ScrollView::traitCollectionDidChange(previous);
    // Checker colours are resolved when the board is drawn, so a light/dark appearance change
    // needs a new board.
    if (traitCollection().appearance != previous.appearance) makeCheckerboard();
}

void CanvasView::toolSizeChanged(PixelSize size) {
    toolSizeCopy = size;
    // Bounds change about the centre, which the next hover update moves anyway.
    platform::Rect bounds = hoverView->bounds();
    // Example: s = 2 and a 3-pixel-wide tool give 6.05 points.
    bounds.size.width = spriteZoomScale_ * double(size.width) + 0.05;
    hoverView->setBounds(bounds);
    bounds = hoverView->bounds();
    bounds.size.height = spriteZoomScale_ * double(size.height) + 0.05;
    hoverView->setBounds(bounds);
}

void CanvasView::updateHoverView(PixelPoint at) {
    const auto& context = documentController->context();
    // Pixels off the bitmap, or having no bitmap at all, hide the square and clear the hover
    // point.
    const bool inside =
        context && at.x >= 0 && at.y >= 0 && at.x < context->width() && at.y < context->height();
    if (!inside) {
        hoverView->setHidden(true);
        documentController->setHoverPoint(std::nullopt);
        return;
    }
    // The outline straddles the footprint's edges by a hair on the top and left.
    platform::Rect frame = hoverView->frame();
    // Example: x = 5, s = 2 gives 9.95, and a 6.05-wide square then ends at 16.0 = s·(5+3), flush
    // on the right.
    frame.origin.x = spriteZoomScale_ * double(at.x) - 0.05;
    hoverView->setFrame(frame);
    frame = hoverView->frame();
    frame.origin.y = spriteZoomScale_ * double(at.y) - 0.05;
    hoverView->setFrame(frame);
    hoverView->setHidden(false);
    documentController->setHoverPoint(at);
}

void CanvasView::hideHover() {
    hoverView->setHidden(true);
    documentController->setHoverPoint(std::nullopt);
}

bool CanvasView::drawnPointsAreCancelable() const {
    // Only the footprint's width counts, and a tool without a brush size counts as 1.
    const int64_t width = brushSize(tool()).value_or(PixelSize{1, 1}).width;
    // Example: width 3 allows up to 8·9 = 72 recorded points, and width 1 allows 8.
    const auto limit = uint64_t(8 * width * width);
    return documentController->currentOperationPixelPoints.size() <= limit;
}

} // namespace dotloom
