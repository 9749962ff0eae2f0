#pragma once

#include "kit/canvas/FingerAction.h"
#include "kit/values/PixelPoint.h"
#include "kit/values/Tool.h"
#include "platform/graphics/Geometry.h"

#include <optional>

namespace dotloom {
class CanvasView;
class DocumentController;
} // namespace dotloom

// What each kind of tool does with a touch on the canvas, one type a file:
//
//   Dab.h         pencil, eraser, highlight and shadow: one footprint, four inks
//   Fill.h        fill
//   Move.h        move
//   Eyedropper.h  eyedropper
//
// The canvas routes the touch: it validates it, converts its locations to pixels,
// begins the touch's transaction before `began`, and on a cancel rolls a short
// stroke back and keeps a long one. `canvasTool` picks the type for a `Tool` value.
namespace dotloom::tools {

// One moment of a touch as a tool sees it, converted by the canvas.
struct ToolTouch {
    CanvasView& canvas;
    DocumentController& document;
    // In sprite-view points; only the move tool's drag works in points.
    platform::Point location;
    // The pixel under the touch.
    PixelPoint pixel;
    // The top-left pixel of the tool's footprint centred under the touch, and its size.
    PixelPoint footprint;
    PixelSize footprintSize;
    // Content points per sprite pixel.
    double scale = 1;

    // Whole pixels from `start` to here, halves rounded away from zero.
    platform::Size pixelsFrom(platform::Point start) const;
    // Whether the touch has recorded pixels (maybe under a tool it began with).
    bool strokeInProgress() const;
    // What the touch recorded becomes one undo step, named for the tool it began with.
    void commitStroke() const;
};

// What the canvas still does once a tool has handled the end of a touch.
enum class TouchEnd {
    // The touch is over: a finger's temporary move tool gives way, the hover square
    // hides, the stroke's first and last pixels are forgotten, the delegate hears.
    finished,
    // Only the delegate hears; hover and the stroke's pixels stay as they are.
    delegateOnly,
    // Nothing more happens.
    voided,
};

// The input behaviour of one kind of tool. Tools keep no state of their own: what
// a touch needs between phases lives on the canvas or the document.
class CanvasTool {
  public:
    virtual ~CanvasTool() = default;

    virtual void began(const ToolTouch&) const {}
    // Whether the samples of a moving touch reach `sample` (and the screen, once an
    // event); tools that act only when the touch lifts ignore them.
    virtual bool followsSamples() const { return false; }
    virtual void sample(const ToolTouch&) const {}
    // Whether the hover square follows the first sample of each event.
    virtual bool hoverFollowsSamples() const { return true; }
    virtual TouchEnd ended(const ToolTouch&) const = 0;
    virtual void cancelled(const ToolTouch&) const {}
    // What a finger must be set to do to use this tool once only the stylus draws;
    // absent when such a finger cannot use it.
    virtual std::optional<FingerAction> fingerAction() const { return std::nullopt; }
};

// The behaviour for the kind of `tool`.
const CanvasTool& canvasTool(const Tool& tool);

} // namespace dotloom::tools
