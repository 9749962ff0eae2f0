/*
 * Builds a headless messaging app around the extension's controller. The constructor fixes the two
 * sizes and a default insert handler. `start` creates the window and gives the controller its
 * presentation, conversation and request handler. Later calls resize the window and the
 * controller's view together. Presentation switches go through the controller's transition, whose
 * callback applies the new size. The extension's own requests are recorded first, then either
 * passed to `onPresentationRequest` or applied at once. The accessibility lookups walk the
 * window's view tree depth first and skip hidden subtrees.
 */
#include "hosts/app/ExtensionHost.h"

namespace dotloom {

using platform::PresentationStyle;

// The expanded width is copied from the compact width here, once. A later `setSize` on the compact
// style leaves the expanded width as it was.
ExtensionHost::ExtensionHost(Options options, platform::Conversation::InsertHandler insert)
    : options_(options), expandedSize_{options.compactSize.width, options.expandedHeight},
      insert_(std::move(insert)), controller_(std::make_shared<MessagesViewController>()) {
    // With no handler given, every insert completes with no error, so every sticker is accepted.
    if (!insert_)
        insert_ = [](std::shared_ptr<platform::Sticker>, platform::Conversation::Completion done) {
            done(std::nullopt);
        };
}

void ExtensionHost::start() {
    window_ = platform::Window::make({{0, 0}, sizeFor(options_.presentation)});
    window_->setScreenScale(options_.screenScale);
    window_->setAppearanceOverride(options_.appearance);
    controller_->setInitialPresentationStyle(options_.presentation);
    if (options_.conversation)
        controller_->setActiveConversation(std::make_shared<platform::Conversation>(insert_));
    // The handler captures `this`, so it refers to this host for as long as the controller keeps
    // it.
    controller_->setPresentationRequestHandler([this](PresentationStyle s) { handleRequest(s); });

    auto view = controller_->view();
    view->setFrame(window_->bounds());
    window_->addSubview(view);
    // The first layout runs between the appearance calls, so the view is already laid out at the
    // window's size when its appearance ends.
    controller_->beginAppearance(false);
    window_->layoutIfNeeded();
    controller_->endAppearance(false);
}

platform::Size ExtensionHost::sizeFor(PresentationStyle style) const {
    return style == PresentationStyle::expanded ? expandedSize_ : options_.compactSize;
}

void ExtensionHost::applySize(PresentationStyle style) {
    const platform::Rect frame{{0, 0}, sizeFor(style)};
    window_->setFrame(frame);
    controller_->view()->setFrame(frame);
    window_->layoutIfNeeded();
}

void ExtensionHost::setPresentation(PresentationStyle style) {
    // The resize runs as the transition's callback, so the frames change only when the controller
    // calls it, not on entry here.
    controller_->transition(style, [this, style] { applySize(style); });
}

void ExtensionHost::handleRequest(PresentationStyle style) {
    requests_.push_back(style);
    if (onPresentationRequest)
        onPresentationRequest(style);
    else if (style != presentation())
        setPresentation(style);
}

void ExtensionHost::setAppearance(platform::Appearance appearance) {
    options_.appearance = appearance;
    window_->setAppearanceOverride(appearance);
}

void ExtensionHost::setSize(PresentationStyle style, platform::Size size) {
    (style == PresentationStyle::expanded ? expandedSize_ : options_.compactSize) = size;
    // This resizes only after `start` and only when `style` is the one on screen; otherwise the
    // stored size is used the next time `applySize` runs for that style.
    if (window_ && style == presentation()) applySize(style);
}

void ExtensionHost::setScreenScale(double scale) {
    options_.screenScale = scale;
    if (window_) window_->setScreenScale(scale);
}

std::vector<std::shared_ptr<platform::View>> ExtensionHost::accessibilityElements() const {
    std::vector<std::shared_ptr<platform::View>> found;
    std::function<void(const std::shared_ptr<platform::View>&)> visit =
        [&](const std::shared_ptr<platform::View>& view) {
            // A hidden view ends the walk for its whole subtree, so its children are never
            // collected, even when they are accessibility elements.
            if (view->isHidden()) return;
            if (view->isAccessibilityElement()) found.push_back(view);
            for (const auto& child : view->subviews())
                visit(child);
        };
    if (window_) visit(window_);
    return found;
}

std::shared_ptr<platform::View>
ExtensionHost::findAccessibilityElement(const std::string& label) const {
    // The first match in tree order is returned, so when two shown views share a label, the
    // earlier one in the walk wins.
    for (const auto& view : accessibilityElements())
        if (view->accessibilityLabel == label) return view;
    return nullptr;
}

} // namespace dotloom
