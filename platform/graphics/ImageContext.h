#pragma once

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// The stack of offscreen drawing contexts that code draws into without passing a
// context around. Begin pushes a new, fully transparent context of `size` points
// at `scale` pixels a point and returns it (null, pushing nothing, for a size no
// context can have); end pops it. Main thread only.
BitmapContextRef beginImageContext(Size size, double scale = 1);
BitmapContextRef currentImageContext();
void endImageContext();

} // namespace platform
