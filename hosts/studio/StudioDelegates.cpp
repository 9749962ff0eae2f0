/*
 * Forwards the kit's callbacks to the host, which redraws its chrome through `changed()`.
 */
#include "hosts/studio/StudioDelegates.h"

#include "hosts/studio/StudioHost.h"

namespace dotloom {

void StudioDelegates::toolChanged(const Tool&) {
    host_.changed();
}

void StudioDelegates::eyedropped(const ColorComponents& colorComponents, PixelPoint) {
    // The colour is set before `changed()`, so the chrome reads the new colour.
    host_.doc().toolColorComponents = colorComponents;
    host_.changed();
}

void StudioDelegates::documentChanged() {
    host_.changed();
}

void StudioDelegates::addRecentColor(const ColorComponents& colorComponents) {
    host_.addRecentColor(colorComponents);
}

} // namespace dotloom
