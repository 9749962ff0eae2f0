#include "kit/document/DocumentController.h"
#include "kit/document/SaturatingMath.h"
#include "kit/palette/Palette.h"

#include <algorithm>

namespace dotloom {

void DocumentController::highlight(PixelPoint at, PixelSize size) {
    shade(at, size, &Palette::highlight);
}

void DocumentController::shadow(PixelPoint at, PixelSize size) {
    shade(at, size, &Palette::shadow);
}

// Each pixel is derived from its own colour at most once per operation, so a
// stroke going back and forth moves it one step; brushPaint mirrors the result.
void DocumentController::shade(PixelPoint at, PixelSize size, Derivation derivation) {
    if (size.width <= 0 || size.height <= 0 || !contextDataManager_) return;
    prepareRecord();
    // Only the part of the square on the bitmap, columns outer, rows inner.
    const int64_t x0 = std::max<int64_t>(at.x, 0), y0 = std::max<int64_t>(at.y, 0);
    const int64_t x1 = std::min(saturatingAdd(at.x, size.width), context_->width());
    const int64_t y1 = std::min(saturatingAdd(at.y, size.height), context_->height());
    for (int64_t x = x0; x < x1; ++x) {
        for (int64_t y = y0; y < y1; ++y) {
            const PixelPoint p{x, y};
            if (currentOperationPixelPoints.contains(p)) continue;
            const Palette& palette = effectivePalette();
            const ColorComponents derived =
                (palette.*derivation)(contextDataManager_->colorComponents(p));
            brushPaint(derived, p, {1, 1});
        }
    }
}

} // namespace dotloom
