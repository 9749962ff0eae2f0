/*
 * On lift, commits any stroke left by an earlier tool, then samples the pixel under the touch.
 */
#include "kit/canvas/tools/Eyedropper.h"

#include "kit/document/DocumentController.h"

namespace dotloom::tools {

TouchEnd Eyedropper::ended(const ToolTouch& touch) const {
    if (touch.strokeInProgress()) touch.commitStroke();
    touch.document.eyedrop(touch.pixel);
    return TouchEnd::delegateOnly;
}

} // namespace dotloom::tools
