#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ScrollView::setContentOffset(Point offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    // Moves the origin only: a scroll is not a change of size.
    Rect b = bounds();
    b.origin = offset;
    View::setBounds(b);
}

void ScrollView::setMinimumZoomScale(double scale) {
    if (scale > 0 && std::isfinite(scale)) minimumZoomScale_ = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
    if (scale > 0 && std::isfinite(scale)) maximumZoomScale_ = scale;
}

std::shared_ptr<View> ScrollView::zoomedView() {
    auto d = delegate();
    return d ? d->viewForZooming(*this) : nullptr;
}

void ScrollView::setZoomScale(double scale, bool animated) {
    (void)animated;
    if (!(scale > 0) || !std::isfinite(scale)) return;
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    auto view = zoomedView();
    if (!view) return;
    const bool changed = scale != zoomScale_;
    zoomScale_ = scale;
    // Keep the zoomed view's top-left corner where it was while it grows.
    const Point topLeft = view->frame().origin;
    view->setScale(scale);
    Rect f = view->frame();
    f.origin = topLeft;
    view->setFrame(f);
    contentSize_ = f.size;
    if (changed)
        if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

} // namespace platform
