/*
 * Keeps the image-context stack in one function-local static vector of shared pointers: begin
 * sizes a context and pushes it, current reads the top, and end pops it.
 */
#include "platform/graphics/ImageContext.h"

#include <cmath>
#include <vector>

namespace platform {

namespace {
std::vector<BitmapContextRef>& stack() {
    static std::vector<BitmapContextRef> contexts;
    return contexts;
}
} // namespace

BitmapContextRef beginImageContext(Size size, double scale) {
    // Rounds up so partly covered pixels are kept: 10.5 points at scale 2 give 21 pixels.
    const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    // Written as a negated check so NaN sizes or scales are refused too.
    if (!(w >= 1 && h >= 1 && w <= BitmapContext::maxSide && h <= BitmapContext::maxSide))
        return nullptr;
    auto context = BitmapContext::make(static_cast<int64_t>(w), static_cast<int64_t>(h));
    if (context) stack().push_back(context);
    return context;
}

BitmapContextRef currentImageContext() {
    return stack().empty() ? nullptr : stack().back();
}

void endImageContext() {
    // Ending with nothing begun does nothing; a popped context stays alive while callers still
    // hold it.
    if (!stack().empty()) stack().pop_back();
}

} // namespace platform
