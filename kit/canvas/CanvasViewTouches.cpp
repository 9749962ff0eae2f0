#include "kit/canvas/CanvasView.h"

#include "kit/document/DocumentController.h"
#include "kit/document/StepNames.h"

#include <cmath>

namespace dotloom {

// One touch sequence at a time, one operation of the current tool:
//
//   tool                         began                 samples         ended cancelled
//   pencil/eraser/highlight/     first pixel           dabs, refresh   (pencil: fill path) small:
//   roll back
//     shadow                                                           one pixel-map step large:
//     keep
//   move                         snapshot, drag start  shift, refresh  shift, one move step stays,
//   no step fill                         -                     -               fill, step, refresh
//   - eyedropper                   -                     -               sample the colour      -
//
// A finger in stylus-only mode (after a stylus was used) can only move or sample,
// as `nonDrawingFingerAction` says; validation rejects everything else.

namespace {

bool isStylus(const platform::Touch& touch) {
    return touch.kind() == platform::TouchKind::stylus;
}

bool pencilOnly() {
    return platform::PencilInteraction::prefersPencilOnlyDrawing();
}

// Whole pixels from a coordinate; far-off values stick at a bound far off the bitmap
// instead of overflowing.
int64_t wholePixel(double value) {
    constexpr double bound = 4.0e18;
    if (!(value > -bound)) return int64_t(-bound);
    if (!(value < bound)) return int64_t(bound);
    return int64_t(std::floor(value));
}

// A drag offset in whole pixels, halves rounded away from zero.
double roundedPixels(double points, double scale) {
    return std::round(points / scale);
}

bool paintsSamples(const Tool& tool) {
    return isTool<PencilTool>(tool) || isTool<EraserTool>(tool) || isTool<MoveTool>(tool) ||
           isTool<HighlightTool>(tool) || isTool<ShadowTool>(tool);
}

} // namespace

PixelPoint CanvasView::makePixelPoint(platform::Point touchLocation, PixelSize toolSize) const {
    const double s = spriteZoomScale_;
    return {wholePixel(touchLocation.x / s - double(toolSize.width - 1) * 0.5),
            wholePixel(touchLocation.y / s - double(toolSize.height - 1) * 0.5)};
}

bool CanvasView::validateTouchesForCurrentTool(const platform::TouchSet& touches) const {
    if (touches.empty()) return false;
    if (isStylus(*touches.front()) || !pencilOnly() || !applePencilUsed) return true;
    if (isTool<EyedroperTool>(tool())) return fingerAction() == FingerAction::eyedrop;
    if (isTool<MoveTool>(tool())) return fingerAction() == FingerAction::move;
    return false;
}

void CanvasView::touchesBegan(const platform::TouchSet& touches, const platform::Event* event) {
    if (touches.empty() || !documentController->context()) return;
    auto keep = self();
    const platform::TouchRef& touch = touches.front();
    DocumentController& document = *documentController;
    if (isStylus(*touch)) {
        applePencilUsed = true;
        if (!applePencilCanEyedrop && isTool<EyedroperTool>(tool())) setTool(document.pencilTool);
    } else if (pencilOnly() && applePencilUsed) {
        // The finger's tool comes first, so that validation accepts it.
        if (nonDrawingFingerAction == FingerAction::eyedrop)
            setTool(EyedroperTool{});
        else if (nonDrawingFingerAction == FingerAction::move)
            setTool(MoveTool{});
    }
    if (!validateTouchesForCurrentTool(touches)) return;
    // The step keeps the name of the tool the touch began with.
    document.beginTransaction(stepName(tool()));

    // A drag's start belongs to its own touch: should the tool turn into the move
    // tool during another touch, there is no old drag to continue.
    if (!isTool<MoveTool>(tool())) dragStartPoint.reset();
    if (isTool<MoveTool>(tool()))
        startMove(*touch);
    else if (!isTool<EyedroperTool>(tool()) && !isTool<FillTool>(tool()))
        document.currentOperationFirstPixelPoint =
            makePixelPoint(touch->location(spriteView.get()), {1, 1});

    if (auto delegate = canvasDelegate) delegate->canvasViewTouchesBegan(*this);
    if (event)
        if (auto samples = event->coalescedTouches(touch); !samples.empty()) addSamples(samples);
}

void CanvasView::startMove(const platform::Touch& touch) {
    setSpriteCopy(documentController->context()->makeImage());
    dragStartPoint = touch.location(spriteView.get());
}

void CanvasView::touchesMoved(const platform::TouchSet& touches, const platform::Event* event) {
    if (touches.empty() || !event || !validateTouchesForCurrentTool(touches)) return;
    auto keep = self();
    if (auto samples = event->coalescedTouches(touches.front()); !samples.empty())
        addSamples(samples);
}

void CanvasView::addSamples(const std::vector<platform::TouchRef>& samples) {
    if (!paintsSamples(tool())) return;
    DocumentController& document = *documentController;
    const double s = spriteZoomScale_;
    for (const platform::TouchRef& sample : samples) {
        const platform::Point location = sample->location(spriteView.get());
        const Tool current = tool(); // a step may change it
        const PixelSize footprint = brushSize(current).value_or(PixelSize{1, 1});
        const PixelPoint at = makePixelPoint(location, footprint);
        if (isTool<PencilTool>(current)) {
            document.brushPaint(document.toolColorComponents, at, footprint);
        } else if (isTool<EraserTool>(current)) {
            document.brushPaint(ColorComponents::clear, at, footprint);
        } else if (isTool<MoveTool>(current)) {
            // Always measured from the drag's start, so rounding never accumulates.
            if (dragStartPoint)
                document.move({roundedPixels(location.x - dragStartPoint->x, s),
                               roundedPixels(location.y - dragStartPoint->y, s)});
        } else if (isTool<HighlightTool>(current)) {
            document.highlight(at, footprint);
        } else if (isTool<ShadowTool>(current)) {
            document.shadow(at, footprint);
        }
    }
    // The picture reaches the screen once a batch, not once a dab.
    document.refresh();
    if (!isTool<MoveTool>(tool()) && !samples.empty())
        updateHoverView(makePixelPoint(samples.front()->location(spriteView.get()), toolSizeCopy));
}

void CanvasView::touchesEnded(const platform::TouchSet& touches, const platform::Event* event) {
    if (touches.empty() || !validateTouchesForCurrentTool(touches)) return;
    auto keep = self();
    const platform::TouchRef& touch = touches.front();
    DocumentController& document = *documentController;
    // The tool may have changed under a stroke (a stylus double-tap): what the stroke
    // painted so far still becomes its own undo step.
    const bool strokeInProgress = !document.currentOperationPixelPoints.empty();
    if (isTool<EyedroperTool>(tool())) {
        if (strokeInProgress) finishStroke();
        endEyedropperTouch(*touch);
        if (auto delegate = canvasDelegate) delegate->canvasViewTouchesEnded(*this);
        return;
    }
    if (event)
        if (auto samples = event->coalescedTouches(touch); !samples.empty()) addSamples(samples);

    const platform::Point location = touch->location(spriteView.get());
    const PixelPoint at = makePixelPoint(location, {1, 1});
    document.currentOperationLastPixelPoint = at;
    if (isTool<PencilTool>(tool())) {
        if (shouldFillPaths) document.fillDrawnPath();
        finishStroke();
    } else if (isTool<MoveTool>(tool())) {
        if (!finishMove(location)) {
            if (strokeInProgress) finishStroke();
            return;
        }
    } else if (isTool<FillTool>(tool())) {
        document.fill(at, fillLimit);
        finishStroke();
        document.refresh();
    } else {
        finishStroke();
    }
    // A finger's temporary move tool gives way to the tool from before.
    if (!isStylus(*touch) && fingerAction() == FingerAction::move) setTool(document.previousTool);

    hideHover();
    document.currentOperationFirstPixelPoint.reset();
    document.currentOperationLastPixelPoint.reset();
    if (auto delegate = canvasDelegate) delegate->canvasViewTouchesEnded(*this);
}

// The colour under the lifting touch goes to the editor when it is fully opaque. A
// touch that lifts off the sprite samples nothing.
void CanvasView::endEyedropperTouch(const platform::Touch& touch) {
    DocumentController& document = *documentController;
    const PixelPoint at = makePixelPoint(touch.location(spriteView.get()), {1, 1});
    const auto& context = document.context();
    if (!context || at.x < 0 || at.y < 0 || at.x >= context->width() || at.y >= context->height())
        return;
    const ColorComponents colour = document.getColorComponents(at);
    if (colour.opacity != 255) return;
    if (auto editor = document.editorDelegate.lock()) editor->eyedropped(colour, at);
}

// The whole touch becomes one undo step that writes back what it overwrote.
void CanvasView::finishStroke() {
    documentController->commitTransaction();
}

// False when no move was started, which voids the rest of the touch's end.
bool CanvasView::finishMove(platform::Point location) {
    if (!dragStartPoint) return false;
    const platform::Point start = *dragStartPoint;
    const double s = spriteZoomScale_;
    documentController->finishMove(
        {roundedPixels(location.x - start.x, s), roundedPixels(location.y - start.y, s)});
    return true;
}

void CanvasView::touchesCancelled(const platform::TouchSet& touches, const platform::Event*) {
    if (!validateTouchesForCurrentTool(touches)) return;
    auto keep = self();
    DocumentController& document = *documentController;
    // A stroke that was only the start of a gesture disappears; a long one stays.
    const bool discard =
        drawnPointsAreCancelable() && !document.currentOperationPixelPoints.empty();
    hideHover();
    if (discard) {
        document.rollBackTransaction();
        document.refresh();
    } else {
        document.abandonTransaction();
    }
    if (auto delegate = canvasDelegate) delegate->canvasViewTouchesEnded(*this);
}

} // namespace dotloom
