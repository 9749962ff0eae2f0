#include "kit/canvas/CanvasView.h"

#include "kit/canvas/tools/CanvasTool.h"
#include "kit/document/DocumentController.h"
#include "kit/document/StepNames.h"

#include <cmath>

namespace dotloom {

// One touch sequence at a time. The canvas validates each touch, converts its
// locations to pixels and runs the stroke's life cycle: a transaction begins with
// the touch, and a cancel rolls a short stroke back and keeps a long one. What the
// current tool does in each phase is its own type in tools/ (see tools/CanvasTool.h).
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

const tools::CanvasTool& behaviour(const Tool& tool) {
    return tools::canvasTool(tool);
}

} // namespace

PixelPoint CanvasView::makePixelPoint(platform::Point touchLocation, PixelSize toolSize) const {
    const double s = spriteZoomScale_;
    return {wholePixel(touchLocation.x / s - double(toolSize.width - 1) * 0.5),
            wholePixel(touchLocation.y / s - double(toolSize.height - 1) * 0.5)};
}

tools::ToolTouch CanvasView::toolTouch(platform::Point location, PixelSize footprintSize) {
    return {*this,
            *documentController,
            location,
            makePixelPoint(location, {1, 1}),
            makePixelPoint(location, footprintSize),
            footprintSize,
            spriteZoomScale_};
}

bool CanvasView::validateTouchesForCurrentTool(const platform::TouchSet& touches) const {
    if (touches.empty()) return false;
    if (isStylus(*touches.front()) || !pencilOnly() || !applePencilUsed) return true;
    const std::optional<FingerAction> fingerUse = behaviour(tool()).fingerAction();
    return fingerUse && *fingerUse == fingerAction();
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
    dragStartPoint.reset();
    behaviour(tool()).began(toolTouch(touch->location(spriteView.get()), {1, 1}));

    if (auto delegate = canvasDelegate) delegate->canvasViewTouchesBegan(*this);
    if (event)
        if (auto samples = event->coalescedTouches(touch); !samples.empty()) addSamples(samples);
}

void CanvasView::touchesMoved(const platform::TouchSet& touches, const platform::Event* event) {
    if (touches.empty() || !event || !validateTouchesForCurrentTool(touches)) return;
    auto keep = self();
    if (auto samples = event->coalescedTouches(touches.front()); !samples.empty())
        addSamples(samples);
}

void CanvasView::addSamples(const std::vector<platform::TouchRef>& samples) {
    if (!behaviour(tool()).followsSamples()) return;
    for (const platform::TouchRef& sample : samples) {
        const Tool current = tool(); // a step may change it
        const PixelSize footprint = brushSize(current).value_or(PixelSize{1, 1});
        behaviour(current).sample(toolTouch(sample->location(spriteView.get()), footprint));
    }
    // The picture reaches the screen once a batch, not once a dab.
    documentController->refresh();
    if (behaviour(tool()).hoverFollowsSamples() && !samples.empty())
        updateHoverView(makePixelPoint(samples.front()->location(spriteView.get()), toolSizeCopy));
}

void CanvasView::touchesEnded(const platform::TouchSet& touches, const platform::Event* event) {
    if (touches.empty() || !validateTouchesForCurrentTool(touches)) return;
    auto keep = self();
    const platform::TouchRef& touch = touches.front();
    // The event's last samples first (a tool that ignores samples ignores these too).
    if (event)
        if (auto samples = event->coalescedTouches(touch); !samples.empty()) addSamples(samples);
    // The tool may have changed under a stroke (a stylus double-tap): the tool that
    // ends the touch also ends what the stroke painted so far, as its own step.
    const tools::TouchEnd end =
        behaviour(tool()).ended(toolTouch(touch->location(spriteView.get()), {1, 1}));
    if (end == tools::TouchEnd::voided) return;
    if (end == tools::TouchEnd::finished) finishTouch(*touch);
    if (auto delegate = canvasDelegate) delegate->canvasViewTouchesEnded(*this);
}

void CanvasView::finishTouch(const platform::Touch& touch) {
    DocumentController& document = *documentController;
    // A finger's temporary move tool gives way to the tool from before.
    if (!isStylus(touch) && fingerAction() == FingerAction::move) setTool(document.previousTool);
    hideHover();
    document.currentOperationFirstPixelPoint.reset();
    document.currentOperationLastPixelPoint.reset();
}

void CanvasView::touchesCancelled(const platform::TouchSet& touches, const platform::Event*) {
    if (!validateTouchesForCurrentTool(touches)) return;
    auto keep = self();
    DocumentController& document = *documentController;
    behaviour(tool()).cancelled(toolTouch(touches.front()->location(spriteView.get()), {1, 1}));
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
