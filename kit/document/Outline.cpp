#include "kit/document/DocumentController.h"
#include "kit/palette/Palette.h"

#include <vector>

namespace dotloom {

namespace {

struct RimPixel {
    PixelPoint point;
    ColorComponents neighbour;
};

// Every clear pixel with a visible edge neighbour, looked for below, right, above
// and left in that order. Built whole before painting, so the rim cannot spread.
std::vector<RimPixel> findRim(const ContextDataManager& pixels, int64_t width, int64_t height) {
    std::vector<RimPixel> rim;
    auto visible = [&](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels.colorComponents({x, y}).opacity != 0;
    };
    const PixelPoint offsets[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            if (visible(x, y)) continue;
            for (const PixelPoint& o : offsets) {
                if (!visible(x + o.x, y + o.y)) continue;
                rim.push_back({{x, y}, pixels.colorComponents({x + o.x, y + o.y})});
                break;
            }
        }
    }
    return rim;
}

} // namespace

void DocumentController::outline(std::optional<ColorComponents> colorComponents) {
    if (!contextDataManager_) return;
    const std::vector<RimPixel> rim =
        findRim(*contextDataManager_, context_->width(), context_->height());
    // The whole rim is one undo step; undoing clears it again and cannot be redone.
    auto manager = undoManager.lock();
    if (manager) manager->beginUndoGrouping();
    for (const RimPixel& pixel : rim) {
        const ColorComponents color =
            colorComponents ? *colorComponents : effectivePalette().shadow(pixel.neighbour);
        registerUndo([point = pixel.point](DocumentController& controller) {
            controller.setColorComponents(ColorComponents::clear, point);
        });
        setColorComponents(color, pixel.point);
    }
    if (manager) manager->endUndoGrouping();
    currentOperationPixelPoints.clear();
    refresh();
}

} // namespace dotloom
