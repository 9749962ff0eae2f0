#include "kit/document/DocumentController.h"

#include <vector>

namespace dotloom {

// Depth-first over an explicit stack, so no region shape can exhaust the call
// stack; the bound keeps one fill short on a large bitmap.
void DocumentController::fill(PixelPoint at, int64_t limit) {
    if (!contextDataManager_) return;
    const int64_t width = context_->width(), height = context_->height();
    if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) return;

    const ColorComponents from = contextDataManager_->colorComponents(at);
    fillFromColorComponents = from;
    const ColorComponents color = toolColorComponents;
    if (from == color) return;
    prepareRecord();

    std::vector<PixelPoint> stack{at};
    int64_t painted = 0;
    while (painted < limit && !stack.empty()) {
        const PixelPoint p = stack.back();
        stack.pop_back();
        if (p.y < 0 || p.y > height - 1 || p.x < 0 || p.x > width - 1) continue;
        const ColorComponents present = contextDataManager_->colorComponents(p);
        if (!(present == from)) continue;
        // Undo gets the exact bytes back, hidden channels of clear pixels included.
        if (!currentOperationPixelPoints.insert(p, present)) continue;
        contextDataManager_->setColorComponents(color, p);
        stack.push_back({p.x + 1, p.y});
        stack.push_back({p.x - 1, p.y});
        stack.push_back({p.x, p.y + 1});
        stack.push_back({p.x, p.y - 1});
        ++painted;
    }
}

} // namespace dotloom
