#include "kit/document/DocumentController.h"
#include "kit/document/SaturatingMath.h"
#include "platform/graphics/PathRasterizer.h"

namespace dotloom {

namespace {

// A stroke is worth filling once it changed this many pixels.
constexpr size_t minimumFilledStroke = 7;

platform::Path closedPath(platform::Point start, const std::vector<platform::Point>& points,
                          bool mirrorX, bool mirrorY, double width, double height) {
    auto place = [&](platform::Point p) {
        return platform::Point{mirrorX ? width - p.x : p.x, mirrorY ? height - p.y : p.y};
    };
    platform::Path path;
    path.moveTo(place(start));
    for (const platform::Point& p : points)
        path.addLineTo(place(p));
    path.closeSubpath();
    return path;
}

} // namespace

// The outline is the stroke in the order it was drawn, from the pixel where the
// touch began; each mirrored copy of the stroke closes on its own, so the fill
// covers the inside of every loop. The fill writes the tool colour pixel by pixel
// and records what it overwrote with the stroke, so the stroke's one undo step
// takes back both.
void DocumentController::fillDrawnPath() {
    if (currentOperationPixelPoints.size() < minimumFilledStroke) return;
    if (!currentOperationFirstPixelPoint || !currentOperationLastPixelPoint) return;
    const PixelPoint first = *currentOperationFirstPixelPoint;
    const PixelPoint last = *currentOperationLastPixelPoint;
    if (distance(first.x, last.x) > 1 || distance(first.y, last.y) > 1) return;
    if (!contextDataManager_) return;
    prepareRecord();

    const int64_t width = context_->width(), height = context_->height();
    const platform::Point start{double(first.x) + 0.5, double(first.y) + 0.5};
    const double w = double(width), h = double(height);
    std::vector<platform::Path> paths{closedPath(start, strokeDabCentres_, false, false, w, h)};
    if (horizontalSymmetry)
        paths.push_back(closedPath(start, strokeDabCentres_, false, true, w, h));
    if (horizontalSymmetry && verticalSymmetry)
        paths.push_back(closedPath(start, strokeDabCentres_, true, true, w, h));
    if (verticalSymmetry) paths.push_back(closedPath(start, strokeDabCentres_, true, false, w, h));

    const ColorComponents color = toolColorComponents;
    for (const platform::Path& path : paths) {
        for (const platform::PixelSpan& span :
             platform::filledSpans(path, platform::FillRule::winding, width, height)) {
            for (int64_t x = span.x0; x < span.x1; ++x) {
                const PixelPoint p{x, span.y};
                currentOperationPixelPoints.insert(p, contextDataManager_->colorComponents(p));
                contextDataManager_->setColorComponents(color, p);
            }
        }
    }
}

} // namespace dotloom
