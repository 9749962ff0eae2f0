/*
 * Shows an icon centred at imageSize and runs its actions when a touch that began on it lifts
 * within 20 points of its bounds. Moves rehighlight by whether the first touch is inside; an end
 * sends actions only while tracking and inside; a cancel only resets.
 */
#include "platform/ui/Button.h"

namespace platform {

namespace {
// A finger may drift this far outside the button and still count as inside,
// as on a phone.
constexpr double touchSlop = 20;
} // namespace

Button::Button(Rect frame) : View(frame) {
    imageView_->layer()->magnificationFilter = LayerFilter::nearest;
    imageView_->setUserInteractionEnabled(false);
}

// Build through make: the constructor alone leaves the icon view detached.
std::shared_ptr<Button> Button::make(Rect frame) {
    auto button = std::make_shared<Button>(frame);
    button->addSubview(button->imageView_);
    return button;
}

void Button::setImage(ImageRef image) {
    imageView_->setImage(std::move(image));
    setNeedsLayout();
}

void Button::layoutSubviews() {
    // Bounds of 48 x 48 at the origin give a 32 x 32 icon the frame (8, 8, 32, 32).
    const Rect b = bounds();
    imageView_->setFrame({b.midX() - imageSize.width / 2, b.midY() - imageSize.height / 2,
                          imageSize.width, imageSize.height});
}

Size Button::intrinsicContentSize() const {
    return {imageSize.width + 16, imageSize.height + 16};
}

void Button::sendActions() {
    auto keepAlive = shared_from_this();
    // Runs over a copy, so an action that adds actions does not disturb this loop; keepAlive holds
    // the button while actions run.
    for (auto& action : std::vector<Action>(actions_))
        action(*this);
}

bool Button::accessibilityActivate() {
    sendActions();
    return true;
}

void Button::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    imageView_->setAlpha(highlighted ? 0.4 : 1);
}

bool Button::isInside(const TouchSet& touches) const {
    if (touches.empty()) return false;
    const Point p = touches.front()->location(this);
    // Negative insets grow the bounds: a 48-point-wide button accepts x from -20 to 68.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(p);
}

void Button::touchesBegan(const TouchSet& touches, const Event*) {
    if (touches.empty()) return;
    tracking_ = true;
    setHighlighted(true);
}

void Button::touchesMoved(const TouchSet& touches, const Event*) {
    if (tracking_) setHighlighted(isInside(touches));
}

void Button::touchesEnded(const TouchSet& touches, const Event*) {
    // An end with no begin, or after a cancel, sends nothing.
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    if (isInside(touches)) sendActions();
}

void Button::touchesCancelled(const TouchSet&, const Event*) {
    tracking_ = false;
    setHighlighted(false);
}

} // namespace platform
