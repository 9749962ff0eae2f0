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

bool beginImageContext(Size size, double scale) {
    const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    if (!(w >= 1 && h >= 1 && w <= BitmapContext::maxSide && h <= BitmapContext::maxSide))
        return false;
    auto context = BitmapContext::make(static_cast<int64_t>(w), static_cast<int64_t>(h));
    if (!context) return false;
    stack().push_back(std::move(context));
    return true;
}

BitmapContextRef currentImageContext() {
    return stack().empty() ? nullptr : stack().back();
}

void endImageContext() {
    if (!stack().empty()) stack().pop_back();
}

} // namespace platform
