/*
 * Shading lightens or darkens the footprint under each sample through the document's highlight or
 * shadow. It records the stroke's first and last pixels and commits the stroke as one step on
 * lift; it has no fill and no finger action.
 */
#include "kit/canvas/tools/Shading.h"

#include "kit/document/DocumentController.h"

namespace dotloom::tools {

void Shading::began(const ToolTouch& touch) const {
    touch.document.currentOperationFirstPixelPoint = touch.pixel;
}

void Shading::sample(const ToolTouch& touch) const {
    if (step_ == Step::lighter)
        touch.document.highlight(touch.footprint, touch.footprintSize);
    else
        touch.document.shadow(touch.footprint, touch.footprintSize);
}

TouchEnd Shading::ended(const ToolTouch& touch) const {
    touch.document.currentOperationLastPixelPoint = touch.pixel;
    touch.commitStroke();
    return TouchEnd::finished;
}

} // namespace dotloom::tools
