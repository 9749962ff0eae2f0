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
    // The whole rim is one undo step; undoing clears it again and registers
    // nothing, so it cannot be redone.
    beginTransaction("Outline");
    for (const RimPixel& pixel : rim)
        setColorComponents(colorComponents ? *colorComponents
                                           : effectivePalette().shadow(pixel.neighbour),
                           pixel.point);
    if (!rim.empty()) {
        auto manager = undoManager.lock();
        // Its own group even when this pass registers more after it.
        if (manager) manager->beginUndoGrouping();
        std::vector<PixelPoint> points;
        points.reserve(rim.size());
        for (const RimPixel& pixel : rim)
            points.push_back(pixel.point);
        const size_t bytes = points.size() * sizeof(PixelPoint);
        registerStep(
            "Outline",
            [points = std::move(points)](DocumentController& controller) {
                for (auto it = points.rbegin(); it != points.rend(); ++it)
                    controller.setColorComponents(ColorComponents::clear, *it);
            },
            bytes);
        if (manager) manager->endUndoGrouping();
    }
    abandonTransaction(); // the step above is the rim's own
    refresh();
}

} // namespace dotloom
