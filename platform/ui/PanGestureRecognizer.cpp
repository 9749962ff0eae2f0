/*
 * Measures pan travel as the travel accumulated so far plus the centroid's offset from a reference
 * centroid. Whenever the set of touches changes, rebase folds the travel up to the last centroid
 * into the accumulated travel and restarts from the new centroid, so the translation does not
 * jump. Moves start the gesture once the touch count fits and the travel reaches hysteresis.
 * Lifting below the minimum ends it, and a cancel cancels or fails it.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace platform {

Point PanGestureRecognizer::translationInWindow() const {
    const Point c = centroidInWindow();
    return {accumulated_.x + c.x - reference_.x, accumulated_.y + c.y - reference_.y};
}

Point PanGestureRecognizer::translation(const View* view) const {
    const Point t = translationInWindow();
    if (!view) return t;
    // Converting both the origin and the travel's end, then subtracting, drops the view's position
    // and keeps only how its coordinates are scaled.
    const Point a = view->convertFromWindow({0, 0}), b = view->convertFromWindow(t);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point t) {
    accumulated_ = t;
    // Later travel is measured from the present centroid, so the translation reads `t` until the
    // fingers move.
    reference_ = centroidInWindow();
}

bool PanGestureRecognizer::countFits() const {
    return touches().size() >= minimumNumberOfTouches && touches().size() <= maximumNumberOfTouches;
}

void PanGestureRecognizer::rebase() {
    // Fingers joined or left: keep the travel so far and measure on from the new centroid.
    accumulated_ = {accumulated_.x + lastCentroid_.x - reference_.x,
                    accumulated_.y + lastCentroid_.y - reference_.y};
    // Uses the centroid seen before the touch set changed, e.g. accumulated (5,0), reference
    // (100,0) and last centroid (130,0) give accumulated (35,0); both points then move to the new
    // centroid.
    reference_ = lastCentroid_ = centroidInWindow();
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    // Only the first touch of a fresh gesture starts from zero travel; any later touch rebases
    // instead.
    if (touches().size() == 1 && state() == State::possible) {
        accumulated_ = {};
        reference_ = lastCentroid_ = centroidInWindow();
        return;
    }
    rebase();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    lastCentroid_ = centroidInWindow();
    const Point t = translationInWindow();
    if (state() == State::possible) {
        if (countFits() && std::hypot(t.x, t.y) >= hysteresis) setState(State::began);
    } else if (isActive()) {
        setState(State::changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // Remaining fingers rebase so the lifted finger does not shift the centroid's travel.
    if (!touches().empty()) rebase();
    if (isActive() && touches().size() < minimumNumberOfTouches) setState(State::ended);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (isActive())
        setState(State::cancelled);
    else
        setState(State::failed);
}

void PanGestureRecognizer::reset() {
    accumulated_ = reference_ = lastCentroid_ = {};
}

} // namespace platform
