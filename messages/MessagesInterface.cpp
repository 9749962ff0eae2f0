/*
 * Builds the extension's view tree in code. A root view holds a stack pinned 8 points in from its
 * edges, containing the canvas and an inner vertical stack. The inner stack starts with a row of
 * two equal-width icon buttons, which reach the controller only through weak references. The
 * stack, canvas and inner stack end up in the controller's outlets, which viewDidLoad and the
 * layout code then read.
 */
#include "messages/MessagesInterface.h"

#include "messages/ControlIcons.h"
#include "messages/MessagesViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/DynamicColor.h"

#include <functional>

namespace dotloom {

namespace {

constexpr double margin = 8;
constexpr double spacing = 8;

// Uses the "Brand" named colour when one exists, otherwise system blue. It is fixed to its
// light-appearance value because the icon bytes are drawn once.
platform::Color brandColor() {
    return platform::DynamicColor::named("Brand")
        .value_or(platform::DynamicColor::systemBlue())
        .resolved(platform::Appearance::light);
}

// Each button shows its icon in that colour and carries the label for screen readers. A tap runs
// the action with the tapped button.
std::shared_ptr<platform::Button> makeControl(ControlIcon icon, const char* label,
                                              std::function<void(platform::Button&)> action) {
    auto button = platform::Button::make();
    button->setImage(controlIcon(icon, brandColor()));
    button->accessibilityLabel = label;
    button->setBackgroundColor(platform::DynamicColor::systemBackground());
    button->setCornerRadius(10);
    button->addAction(std::move(action));
    return button;
}

} // namespace

void buildMessagesInterface(const std::shared_ptr<MessagesViewController>& controller) {
    auto root = platform::View::make();
    root->setBackgroundColor(platform::DynamicColor::systemBackground());
    controller->setView(root);

    auto canvas = CanvasView::make();
    canvas->setBackgroundColor(platform::DynamicColor::secondarySystemBackground());
    canvas->setCornerRadius(12);
    // Clipping keeps the canvas drawing inside the rounded corners.
    canvas->layer()->masksToBounds = true;

    // The views must not keep their controller alive.
    const std::weak_ptr<MessagesViewController> weakController = controller;
    auto controls = platform::StackView::make(
        {makeControl(ControlIcon::clear, "Clear",
                     [weakController](platform::Button& sender) {
                         // Once the controller is gone, a tap does nothing.
                         if (auto controller = weakController.lock())
                             controller->clearTapped(sender.shared_from_this());
                     }),
         makeControl(ControlIcon::send, "Send",
                     [weakController](platform::Button&) {
                         if (auto controller = weakController.lock()) controller->insertTapped();
                     })},
        platform::LayoutAxis::horizontal);
    // Both buttons get the same width.
    controls->setDistribution(platform::StackView::Distribution::fillEqually);
    controls->setSpacing(spacing);

    // The inner stack holds only the button row for now; viewDidLoad appends the palette view
    // below it.
    auto inner = platform::StackView::make({controls}, platform::LayoutAxis::vertical);
    inner->setSpacing(spacing);
    // A light panel behind the swatches, so white and black ones both show.
    inner->setBackgroundColor(platform::DynamicColor::secondarySystemBackground());
    inner->setCornerRadius(12);
    inner->setLayoutMargins({6, 6, 6, 6});

    // The root stack starts horizontal; didTransition switches its axis by height.
    auto stack = platform::StackView::make({canvas, inner}, platform::LayoutAxis::horizontal);
    stack->setSpacing(spacing);
    // With autoresizing masks off, the pinned constraints alone place the stack.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    stack->pinEdges(root, {margin, margin, margin, margin});

    // The outlets are held weakly, so the view tree stays the views' owner.
    controller->stackView = stack;
    controller->canvasView = canvas;
    controller->controlsStackView = inner;
}

} // namespace dotloom
