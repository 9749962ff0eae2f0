/*
 * Turns hover reports from the touch dispatcher into gesture states: the first move begins, later
 * moves change, and exiting ends an active hover.
 */
#include "platform/ui/HoverGestureRecognizer.h"

namespace platform {

void HoverGestureRecognizer::hoverMoved(Point locationInWindow) {
    lastLocation_ = locationInWindow;
    if (state() == State::possible)
        setState(State::began);
    else if (isActive())
        setState(State::changed);
}

void HoverGestureRecognizer::hoverExited() {
    if (isActive()) setState(State::ended);
}

} // namespace platform
