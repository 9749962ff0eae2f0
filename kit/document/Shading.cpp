#include "kit/document/DocumentController.h"
#include "kit/document/SaturatingMath.h"
#include "kit/palette/Palette.h"

#include <algorithm>
#include <vector>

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
    // Only the part of the square on the bitmap, columns outer, rows inner.
    const int64_t x0 = std::max<int64_t>(at.x, 0), y0 = std::max<int64_t>(at.y, 0);
    const int64_t x1 = std::min(saturatingAdd(at.x, size.width), context_->width());
    const int64_t y1 = std::min(saturatingAdd(at.y, size.height), context_->height());
    // Without mirrors no pixel is reached twice, so the record decides nothing.
    const bool plain = !checkeredDrawingMode && !horizontalSymmetry && !verticalSymmetry;
    if (!keepsOperationRecord && plain && recentColorDelegate.expired() &&
        paintParticlesDelegate.expired())
        return shadeUnrecorded(x0, y0, x1, y1, derivation);
    prepareRecord();
    // Rows outer here, the memory's order: each pixel depends on itself alone.
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            const PixelPoint p{x, y};
            if (currentOperationPixelPoints.contains(p)) continue;
            const Palette& palette = effectivePalette();
            const ColorComponents derived =
                (palette.*derivation)(contextDataManager_->colorComponents(p));
            brushPaint(derived, p, {1, 1});
        }
    }
}

// As the loop above with one-pixel dabs, but each colour is derived once: a sprite
// has few colours and a palette's rule is far slower than a lookup.
void DocumentController::shadeUnrecorded(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                         Derivation derivation) {
    if (x0 >= x1 || y0 >= y1) return;
    const Palette& palette = effectivePalette();
    struct Slot {
        uint32_t key = 0;
        bool used = false;
        ColorComponents derived;
    };
    std::vector<Slot> derivedOf(4096);
    const ContextDataManager& pixels = *contextDataManager_;
    // Rows outer here, the memory's order: each pixel depends on itself alone.
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            const PixelPoint p{x, y};
            const ColorComponents from = pixels.colorComponents(p);
            const uint32_t key = uint32_t(from.red) << 24 | uint32_t(from.green) << 16 |
                                 uint32_t(from.blue) << 8 | from.opacity;
            Slot& slot = derivedOf[(key * 2654435761u) >> 20];
            if (!slot.used || slot.key != key) slot = {key, true, (palette.*derivation)(from)};
            pixels.setColorComponents(slot.derived, p);
        }
    }
    rememberDab({x1 - 1, y1 - 1}, {1, 1});
}

} // namespace dotloom
