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
    // With no record and no bound that could stop it, only the region counts, not
    // the order: row spans, which need neither a record nor a stack of every pixel.
    if (!keepsOperationRecord && limit >= width * height) return fillSpans(at, from, color);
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

// Paints each run of `from` in a row at once and queues one seed for each run
// of `from` touching it in the rows above and below. A painted pixel holds
// `color`, which differs from `from`, so nothing is painted twice.
void DocumentController::fillSpans(PixelPoint at, const ColorComponents& from,
                                   const ColorComponents& color) {
    const ContextDataManager& pixels = *contextDataManager_;
    const int64_t width = context_->width(), height = context_->height();
    const auto matches = [&](int64_t x, int64_t y) {
        return pixels.colorComponents({x, y}) == from;
    };
    std::vector<PixelPoint> seeds{at};
    while (!seeds.empty()) {
        const PixelPoint seed = seeds.back();
        seeds.pop_back();
        if (!matches(seed.x, seed.y)) continue;
        int64_t left = seed.x, right = seed.x;
        while (left > 0 && matches(left - 1, seed.y))
            --left;
        while (right < width - 1 && matches(right + 1, seed.y))
            ++right;
        for (int64_t x = left; x <= right; ++x)
            pixels.setColorComponents(color, {x, seed.y});
        for (const int64_t y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= height) continue;
            for (int64_t x = left; x <= right; ++x)
                if (matches(x, y) && (x == left || !matches(x - 1, y))) seeds.push_back({x, y});
        }
    }
}

} // namespace dotloom
