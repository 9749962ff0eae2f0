/*
 * Implements what all gesture recognisers share: disabling, touch locations and the state machine
 * that every state change goes through. `setState` adjusts the requested state and, when the
 * recogniser leaves possible, asks the window's touch dispatcher (or, without one, the delegate)
 * whether it may recognise. It then reports to the dispatcher and runs the actions. A finished
 * recogniser is reset by the dispatcher, or at once through `resetNow` when there is none.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
bool isFinished(GestureRecognizer::State s) {
    using S = GestureRecognizer::State;
    return s == S::ended || s == S::cancelled || s == S::failed;
}
} // namespace

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A recogniser that is possible with no touches down stays possible.
    if (enabled) return;
    if (isActive())
        setState(State::cancelled);
    else if (state_ == State::possible && !touches_.empty())
        setState(State::failed);
}

Point GestureRecognizer::centroidInWindow() const {
    // With no touches, this is where they last were, as stored by `resetNow`.
    if (touches_.empty()) return lastLocation_;
    Point sum;
    for (const auto& t : touches_) {
        sum.x += t->locationInWindow().x;
        sum.y += t->locationInWindow().y;
    }
    // For example, touches at (0, 0) and (10, 4) give (5, 2).
    return {sum.x / double(touches_.size()), sum.y / double(touches_.size())};
}

Point GestureRecognizer::location(const View* view) const {
    const Point p = centroidInWindow();
    return view ? view->convertFromWindow(p) : p;
}

Point GestureRecognizer::location(size_t touchIndex, const View* view) const {
    // An index past the followed touches falls back to the centroid.
    if (touchIndex >= touches_.size()) return location(view);
    return touches_[touchIndex]->location(view);
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {}

std::shared_ptr<TouchDispatcher> GestureRecognizer::dispatcher() const {
    auto v = view();
    auto w = v ? v->window() : nullptr;
    return w ? w->dispatcher() : nullptr;
}

void GestureRecognizer::setState(State next) {
    auto self = shared_from_this(); // actions may drop the last other reference
    const State previous = state_;
    // A finished recogniser ignores every request until it is reset, and only `resetNow` returns
    // it to possible.
    if (isFinished(previous) || next == State::possible) return;
    if (previous == next && next != State::changed) return;
    // Cancelling before beginning counts as failing, and a first change counts as beginning.
    if (previous == State::possible && next == State::cancelled) next = State::failed;
    if (previous == State::possible && next == State::changed) next = State::began;
    auto arbiter = dispatcher();
    // Recognition is the step out of possible into began (continuous) or ended (discrete).
    const bool recognising =
        previous == State::possible && (next == State::began || next == State::ended);
    if (recognising) {
        const auto d = delegate();
        // The dispatcher decides when there is one; otherwise a missing delegate allows it.
        const bool allowed =
            arbiter ? arbiter->mayBegin(*this) : (!d || d->gestureRecognizerShouldBegin(*this));
        if (!allowed) next = State::failed;
    }
    state_ = next;
    if (recognising && next != State::failed && arbiter) arbiter->didBegin(*this);
    // A failure runs no actions; every other change, repeated changed included, runs them.
    if (next == State::failed) {
        if (arbiter) arbiter->didFail(*this);
    } else {
        sendActions();
    }
    // Without a dispatcher the recogniser resets at once, so state() reads possible when this
    // returns.
    if (isFinished(state_)) {
        if (arbiter)
            arbiter->didFinish(*this);
        else
            resetNow();
    }
}

void GestureRecognizer::sendActions() {
    // The loop runs over a copy, so an action that adds a target cannot invalidate it.
    for (auto& action : std::vector<Action>(actions_))
        action(*this);
}

void GestureRecognizer::resetNow() {
    if (!touches_.empty()) lastLocation_ = centroidInWindow();
    state_ = State::possible;
    touches_.clear();
    reset();
}

} // namespace platform
