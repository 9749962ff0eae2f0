/*
 * Routes host input into the window's view tree, performing each call on the main run loop.
 * Pointer events go to the touch dispatcher, zoom phases drive one scroll view held weakly between
 * calls, and a stylus double tap reaches the pencil interactions of shown views. Every begin or
 * end clears the zoom target; only a begin that a scroll view accepts sets it.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/PencilInteraction.h"
#include "platform/ui/ScrollView.h"

#include <cmath>

namespace platform {

Window::Window(Rect frame) : View(frame), dispatcher_(std::make_shared<TouchDispatcher>(*this)) {}

std::shared_ptr<Window> Window::make(Rect frame) {
    return std::make_shared<Window>(frame);
}

void Window::setScreenScale(double scale) {
    // NaN, infinite, zero and negative scales are ignored, and the previous value is kept.
    if (std::isfinite(scale) && scale > 0) screenScale_ = scale;
}

void Window::sendInput(const PointerInput& input) {
    // Holds a strong reference to the window for the rest of the call.
    auto keep = shared_from_this();
    RunLoop::main().perform([&] { dispatcher_->handle(input); });
}

namespace {
// Walks from the hit view up through its superviews, and returns null when the hit test found
// nothing.
std::shared_ptr<ScrollView> nearestZoomableScrollView(ViewRef view) {
    for (; view; view = view->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && scroll->canZoom())
            return scroll;
    return nullptr;
}
} // namespace

void Window::sendZoom(ZoomPhase phase, double scale, Point location) {
    auto keep = shared_from_this();
    RunLoop::main().perform([&] {
        auto target = zoomTarget_.lock();
        // Began and ended both close any gesture in progress; only a began goes on to look for a
        // new target.
        if (phase != ZoomPhase::changed) {
            // A begin whose previous gesture never ended closes that one first.
            if (target) target->endZooming();
            zoomTarget_.reset();
            if (phase == ZoomPhase::ended) return;
            target = nearestZoomableScrollView(hitTest(convertFromWindow(location)));
            if (!target || !target->beginZooming(target->convertFromWindow(location))) return;
            zoomTarget_ = target;
        }
        // A scroll view taken out of the window meanwhile has no place to zoom about.
        if (target && target->isDescendant(*this))
            target->zoom(scale, target->convertFromWindow(location));
    });
}

namespace {
void collectPencilInteractions(const ViewRef& view,
                               std::vector<std::shared_ptr<PencilInteraction>>& out) {
    // A hidden view is skipped together with its whole subtree.
    if (view->isHidden()) return;
    for (const auto& child : std::vector<ViewRef>(view->subviews()))
        collectPencilInteractions(child, out);
    // Subviews are collected before the view's own interactions, which puts the deepest views
    // first.
    for (const auto& i : view->interactions())
        if (auto p = std::dynamic_pointer_cast<PencilInteraction>(i)) out.push_back(p);
}
} // namespace

void Window::sendStylusDoubleTap() {
    auto keep = shared_from_this();
    RunLoop::main().perform([&] {
        // The whole list is gathered before any didTap runs.
        std::vector<std::shared_ptr<PencilInteraction>> interactions;
        collectPencilInteractions(keep, interactions);
        for (const auto& interaction : interactions)
            interaction->didTap();
    });
}

} // namespace platform
