/*
 * Implements the touch helpers the tools share, and maps each `Tool` alternative to one
 * function-local static tool object, so every caller shares one stateless instance per kind.
 */
#include "kit/canvas/tools/CanvasTool.h"

#include "kit/canvas/tools/Dab.h"
#include "kit/canvas/tools/Eyedropper.h"
#include "kit/canvas/tools/Fill.h"
#include "kit/canvas/tools/Move.h"
#include "kit/document/DocumentController.h"

#include <cmath>

namespace dotloom::tools {

platform::Size ToolTouch::pixelsFrom(platform::Point start) const {
    // Divides the point distance by scale before rounding; for example 7 points at scale 2 is 3.5,
    // which std::round takes away from zero to 4.
    return {std::round((location.x - start.x) / scale), std::round((location.y - start.y) / scale)};
}

bool ToolTouch::strokeInProgress() const {
    // Any recorded pixel counts, whichever tool wrote it.
    return !document.currentOperationPixelPoints.empty();
}

void ToolTouch::commitStroke() const {
    document.commitTransaction();
}

namespace {
// An overload set built from lambdas, so std::visit finds one call operator per alternative; the
// deduction guide below lets the braces deduce the lambda types.
template <class... Kind> struct ByKind : Kind... { using Kind::operator()...; };
template <class... Kind> ByKind(Kind...) -> ByKind<Kind...>;
} // namespace

const CanvasTool& canvasTool(const Tool& tool) {
    // Built on first call and kept for the program's life; highlight and shadow are Dab inks, like
    // the pencil and eraser.
    static const Dab pencil(Dab::Ink::paint), eraser(Dab::Ink::erase);
    static const Dab highlight(Dab::Ink::lighten), shadow(Dab::Ink::darken);
    static const Fill fill;
    static const Move move;
    static const Eyedropper eyedropper;
    using Result = const CanvasTool&;
    // The explicit Result return type gives every lambda the same reference type, which std::visit
    // requires, and avoids returning copies.
    return std::visit(ByKind{[](const PencilTool&) -> Result { return pencil; },
                             [](const EraserTool&) -> Result { return eraser; },
                             [](const HighlightTool&) -> Result { return highlight; },
                             [](const ShadowTool&) -> Result { return shadow; },
                             [](const FillTool&) -> Result { return fill; },
                             [](const MoveTool&) -> Result { return move; },
                             [](const EyedroperTool&) -> Result { return eyedropper; }},
                      tool);
}

} // namespace dotloom::tools
