#include "kit/document/DocumentController.h"
#include "kit/document/SaturatingMath.h"

#include <algorithm>

namespace dotloom {

namespace {

// Pixels whose column and row have the same parity stay untouched in checkered mode.
bool checkeredExcludes(PixelPoint p) {
    return ((p.x ^ p.y) & 1) == 0;
}

struct DabArea {
    int64_t x0 = 0, y0 = 0, columns = 0, rows = 0;
};

// The part of a dab on a width × height bitmap; absent when the dab lies wholly
// off it. A dab of no width or height is on the bitmap but covers nothing.
std::optional<DabArea> clipDab(PixelPoint at, PixelSize size, int64_t width, int64_t height) {
    if (size.width == 1 && size.height == 1) {
        if (at.x >= width || at.y >= height || at.x < 0 || at.y < 0) return std::nullopt;
        return DabArea{at.x, at.y, 1, 1};
    }
    if (at.x >= width || at.y >= height) return std::nullopt;
    // The last column x + w − 1 left of the bitmap, or the last row above it.
    if (saturatingAdd(at.x, size.width) <= 0 || saturatingAdd(at.y, size.height) <= 0)
        return std::nullopt;
    DabArea area;
    area.x0 = std::max<int64_t>(at.x, 0);
    area.columns = std::min(width - area.x0,
                            saturatingSubtract(size.width, saturatingSubtract(area.x0, at.x)));
    area.y0 = std::max<int64_t>(at.y, 0);
    area.rows = std::min(height - area.y0,
                         saturatingSubtract(size.height, saturatingSubtract(area.y0, at.y)));
    return area;
}

} // namespace

void DocumentController::paintTarget(const ColorComponents& color, PixelPoint target) {
    if (checkeredDrawingMode && checkeredExcludes(target)) return;
    currentOperationPixelPoints.insert(target, contextDataManager_->colorComponents(target));
    contextDataManager_->setColorComponents(color, target);
}

void DocumentController::brushPaint(const ColorComponents& colorComponents, PixelPoint at,
                                    PixelSize size) {
    if (!contextDataManager_) return;
    const ColorComponents color = colorComponents;
    const int64_t width = context_->width(), height = context_->height();
    const std::optional<DabArea> area = clipDab(at, size, width, height);
    if (!area) return;
    const bool plain = !checkeredDrawingMode && !horizontalSymmetry && !verticalSymmetry;
    if (!keepsOperationRecord && plain) {
        // Nothing reads a record: each pixel of the dab once, in memory order.
        rememberDab(at, size);
        const ContextDataManager& pixels = *contextDataManager_;
        for (int64_t py = area->y0; py < area->y0 + area->rows; ++py)
            for (int64_t px = area->x0; px < area->x0 + area->columns; ++px)
                pixels.setColorComponents(color, {px, py});
        notifyDab(color, at);
        return;
    }
    prepareRecord();
    rememberDab(at, size);

    // A position this operation already changed is done, mirrors included.
    const auto forEachNewPixel = [&](auto paint) {
        for (int64_t px = area->x0; px < area->x0 + area->columns; ++px)
            currentOperationPixelPoints.forEachMissingInColumn(px, area->y0, area->y0 + area->rows,
                                                               [&](int64_t py) { paint(px, py); });
    };
    if (plain) {
        // Plain dabs, the common case, get a loop of their own that stays small
        // enough to inline.
        const ContextDataManager& pixels = *contextDataManager_;
        forEachNewPixel([&](int64_t px, int64_t py) {
            currentOperationPixelPoints.insert({px, py}, pixels.colorComponents({px, py}));
            pixels.setColorComponents(color, {px, py});
        });
    } else {
        forEachNewPixel([&](int64_t px, int64_t py) {
            const PixelPoint touched{px, py};
            if (!checkeredDrawingMode || !checkeredExcludes(touched)) {
                currentOperationPixelPoints.insert(touched,
                                                   contextDataManager_->colorComponents(touched));
                contextDataManager_->setColorComponents(color, touched);
            }
            if (horizontalSymmetry) paintTarget(color, {px, height - 1 - py});
            if (horizontalSymmetry && verticalSymmetry)
                paintTarget(color, {width - 1 - px, height - 1 - py});
            if (verticalSymmetry) paintTarget(color, {width - 1 - px, py});
        });
    }

    notifyDab(color, at);
}

void DocumentController::notifyDab(const ColorComponents& color, PixelPoint at) {
    if (color.opacity > 32)
        if (auto delegate = recentColorDelegate.lock()) delegate->addRecentColor(color);
    if (auto delegate = paintParticlesDelegate.lock())
        delegate->paintParticles(*context_, uiColor(color), at);
}

void DocumentController::rememberDab(PixelPoint at, PixelSize size) {
    // The first dab into an empty record begins a new stroke.
    if (currentOperationPixelPoints.empty()) strokeDabCentres_.clear();
    const platform::Point centre{double(at.x) + double(size.width) / 2,
                                 double(at.y) + double(size.height) / 2};
    if (strokeDabCentres_.empty() || !(strokeDabCentres_.back() == centre))
        strokeDabCentres_.push_back(centre);
}

} // namespace dotloom
