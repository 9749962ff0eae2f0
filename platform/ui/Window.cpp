#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/PencilInteraction.h"

#include <cmath>

namespace platform {

Window::Window(Rect frame) : View(frame), dispatcher_(std::make_shared<TouchDispatcher>(*this)) {}

std::shared_ptr<Window> Window::make(Rect frame) { return std::make_shared<Window>(frame); }

void Window::setScreenScale(double scale) {
    if (std::isfinite(scale) && scale > 0) screenScale_ = scale;
}

void Window::sendInput(const PointerInput& input) {
    auto keep = shared_from_this();
    RunLoop::main().perform([&] { dispatcher_->handle(input); });
}

namespace {
void collectPencilInteractions(const ViewRef& view,
                               std::vector<std::shared_ptr<PencilInteraction>>& out) {
    if (view->isHidden()) return;
    for (const auto& child : std::vector<ViewRef>(view->subviews()))
        collectPencilInteractions(child, out);
    for (const auto& i : view->interactions())
        if (auto p = std::dynamic_pointer_cast<PencilInteraction>(i)) out.push_back(p);
}
} // namespace

void Window::sendStylusDoubleTap() {
    auto keep = shared_from_this();
    RunLoop::main().perform([&] {
        std::vector<std::shared_ptr<PencilInteraction>> interactions;
        collectPencilInteractions(keep, interactions);
        for (const auto& interaction : interactions) interaction->didTap();
    });
}

} // namespace platform
