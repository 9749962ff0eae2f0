#include "messages/MessagesInterface.h"

#include "messages/ControlIcons.h"
#include "messages/MessagesViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/DynamicColor.h"

namespace dotloom {

namespace {

constexpr double margin = 8;
constexpr double spacing = 8;

platform::Color brandColor() {
    return platform::DynamicColor::named("Brand")
        .value_or(platform::DynamicColor::systemBlue())
        .resolved(platform::Appearance::light);
}

std::shared_ptr<platform::Button> makeControl(MessagesViewController& controller, ControlIcon icon,
                                              const char* label, const char* actionName) {
    auto button = platform::Button::make();
    button->setImage(controlIcon(icon, brandColor()));
    button->accessibilityLabel = label;
    button->setBackgroundColor(platform::DynamicColor::systemBackground());
    button->setCornerRadius(10);
    if (auto action = controller.action(actionName))
        button->addAction([action](platform::Button& sender) {
            action(std::static_pointer_cast<platform::View>(sender.shared_from_this()));
        });
    return button;
}

} // namespace

void buildMessagesInterface(MessagesViewController& controller) {
    auto root = platform::View::make();
    root->setBackgroundColor(platform::DynamicColor::systemBackground());
    controller.setView(root);

    auto canvas = CanvasView::make();
    canvas->setBackgroundColor(platform::DynamicColor::secondarySystemBackground());
    canvas->setCornerRadius(12);
    canvas->layer()->masksToBounds = true;

    auto controls = platform::StackView::make(
        {makeControl(controller, ControlIcon::clear, "Clear", "clearTapped:"),
         makeControl(controller, ControlIcon::send, "Send", "insertTapped")},
        platform::LayoutAxis::horizontal);
    controls->setDistribution(platform::StackView::Distribution::fillEqually);
    controls->setSpacing(spacing);

    auto inner = platform::StackView::make({controls}, platform::LayoutAxis::vertical);
    inner->setSpacing(spacing);
    // A light panel behind the swatches, so white and black ones both show.
    inner->setBackgroundColor(platform::DynamicColor::secondarySystemBackground());
    inner->setCornerRadius(12);
    inner->setLayoutMargins({6, 6, 6, 6});

    auto stack = platform::StackView::make({canvas, inner}, platform::LayoutAxis::horizontal);
    stack->setSpacing(spacing);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    stack->pinEdges(root, {margin, margin, margin, margin});

    controller.connectOutlet("stackView", stack);
    controller.connectOutlet("canvasView", canvas);
}

} // namespace dotloom
