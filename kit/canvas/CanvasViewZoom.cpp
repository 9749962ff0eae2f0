#include "kit/canvas/CanvasView.h"

#include "kit/document/DocumentController.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace dotloom {

namespace {
// A pinch that ends this close to a full-width (or full-height) fit snaps to it.
constexpr double snapLow = 0.88;
constexpr double snapHigh = 1.12;
// How long after a fit a pinch counts as programmatic, and after a pinch as the user's.
constexpr double zoomFlagDelay = 0.1;

bool snaps(double ratio) {
    return ratio >= snapLow && ratio <= snapHigh;
}
} // namespace

void CanvasView::setZoomEnabled(bool enabled) {
    zoomEnabled_ = enabled;
    if (enabled) {
        setMinimumZoomScale(defaultMinimumZoomScale);
        setMaximumZoomScale(defaultMaximumZoomScale);
    } else {
        setMinimumZoomScale(zoomScale());
        setMaximumZoomScale(zoomScale());
    }
}

bool CanvasView::shouldStartZooming() const {
    return (zoomEnabled_ && drawnPointsAreCancelable()) || zoomEnabledOverride;
}

void CanvasView::zoomToFit() {
    const auto& context = documentController->context();
    const platform::Rect safe = safeAreaLayoutFrame();
    const double aw = safe.size.width, ah = safe.size.height;
    // A view not laid out yet has no area to fit into.
    if (!context || !(aw > 0 && ah > 0) || !std::isfinite(aw) || !std::isfinite(ah)) return;
    const double w = double(context->width()), h = double(context->height());
    const double fit = aw / ah <= w / h ? aw / w : ah / h; // screen points per pixel
    const double zoom = fit / spriteZoomScale_;
    if (!(zoom > 0) || !std::isfinite(zoom)) return;

    zoomEnabledOverride = true;
    if (zoom < minimumZoomScale() || zoom > maximumZoomScale()) {
        setMinimumZoomScale(zoom);
        setMaximumZoomScale(zoom);
    }
    setZoomScale(zoom);
    platform::Rect frame = checkerboardView->frame();
    frame.origin = {0, 0};
    checkerboardView->setFrame(frame);
    platform::RunLoop::main().scheduleTimer(
        zoomFlagDelay, false,
        [canvas = self()](platform::Timer&) { canvas->zoomEnabledOverride = false; });
}

std::shared_ptr<platform::View> CanvasView::viewForZooming(platform::ScrollView&) {
    return checkerboardView;
}

void CanvasView::scrollViewWillBeginZooming(platform::ScrollView&, platform::View*) {
    userWillStartZooming = zoomEnabled_ && drawnPointsAreCancelable() && !zoomEnabledOverride;
}

// Keeps content smaller than the visible area in its middle, by offset and inset.
void CanvasView::scrollViewDidZoom(platform::ScrollView&) {
    const platform::Rect safe = safeAreaLayoutFrame();
    const platform::EdgeInsets insets = safeAreaInsets();
    const platform::Size content = contentSize();
    const platform::Size size = bounds().size;
    platform::Point offset = contentOffset();
    if (content.width < safe.size.width) {
        offset.x = (content.width - safe.size.width) * 0.5 - insets.left + insets.right;
        setContentOffset(offset);
    }
    if (content.height < safe.size.height) {
        offset.y = (content.height - safe.size.height) * 0.5 - insets.top + insets.bottom;
        setContentOffset(offset);
    }
    const double marginX = content.width < size.width ? (safe.size.width - content.width) * 0.5 : 0;
    const double marginY =
        content.height < size.height ? (safe.size.height - content.height) * 0.5 : 0;
    setContentInset({marginY + insets.top, marginX + insets.left, marginY + insets.bottom,
                     marginX + insets.right});
    // Content that has grown to the visible size must not stay shifted by the
    // offset that centred it while it was smaller.
    const platform::Point low = minimumContentOffset(), high = maximumContentOffset();
    offset = contentOffset();
    if (content.width >= safe.size.width) offset.x = std::clamp(offset.x, low.x, high.x);
    if (content.height >= safe.size.height) offset.y = std::clamp(offset.y, low.y, high.y);
    setContentOffset(offset);
}

void CanvasView::scrollViewDidEndZooming(platform::ScrollView&, platform::View* view, double) {
    if (!view) return;
    const platform::Rect safe = safeAreaLayoutFrame();
    const platform::Size zoomed = view->safeAreaLayoutFrame().size; // unzoomed points
    if (snaps(safe.size.width / (zoomed.width * zoomScale()))) {
        setZoomScale(safe.size.width / zoomed.width, true);
        return;
    }
    if (snaps(safe.size.height / (zoomed.height * zoomScale()))) {
        setZoomScale(safe.size.height / zoomed.height, true);
        return;
    }
    platform::RunLoop::main().scheduleTimer(
        zoomFlagDelay, false,
        [canvas = self()](platform::Timer&) { canvas->userWillStartZooming = false; });
}

} // namespace dotloom
