/*
 * Computes scale as the base scale times the present distance of the first two touches over the
 * base distance. rebase sets that base to the present scale and distance whenever touches change
 * or the scale is set, so the scale continues without a jump. The gesture begins once the distance
 * has changed by hysteresis.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace platform {

void PinchGestureRecognizer::setScale(double scale) {
    // Non-finite or non-positive scales are ignored, which keeps the ratio defined.
    if (!std::isfinite(scale) || scale <= 0) return;
    scale_ = scale;
    rebase();
}

double PinchGestureRecognizer::distance() const {
    if (touches().size() < 2) return 0;
    const Point a = touches()[0]->locationInWindow(), b = touches()[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::rebase() {
    baseScale_ = scale_;
    baseDistance_ = distance();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    // A third or later touch leaves the base as it is.
    if (touches().size() <= 2) rebase();
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (touches().size() < 2) return;
    const double d = distance();
    // Fingers landing on one spot give no distance to compare with: start from here.
    if (baseDistance_ < 1) {
        rebase();
        return;
    }
    if (state() == State::possible) {
        if (std::fabs(d - baseDistance_) < hysteresis) return;
        // E.g. base scale 1, base distance 100 and present distance 150 give scale 1.5.
        scale_ = baseScale_ * d / baseDistance_;
        setState(State::began);
    } else if (isActive()) {
        scale_ = baseScale_ * d / baseDistance_;
        setState(State::changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // With two or more touches left, or before the gesture has begun, a rebase lets the new pair
    // continue from the present scale.
    if (isActive() && touches().size() < 2)
        setState(State::ended);
    else
        rebase();
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (isActive())
        setState(State::cancelled);
    else
        setState(State::failed);
}

void PinchGestureRecognizer::reset() {
    scale_ = baseScale_ = 1;
    baseDistance_ = 0;
}

} // namespace platform
