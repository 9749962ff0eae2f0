/*
 * Follows the fingers of one swipe from the first landing. touchesBegan records where each finger
 * lands and starts a time limit, touchesMoved tests their average travel against each allowed
 * direction, and a lift or cancel before recognition fails. reset() clears the landings and bumps
 * generation_, which voids a time limit still pending from the last attempt.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace platform {

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::make(SwipeDirection direction,
                                                                     int touches) {
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->direction = unsigned(direction);
    swipe->numberOfTouchesRequired = touches;
    return swipe;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    // Only the first touch of an attempt starts the timer. The captured generation and the weak
    // pointer make a timer that outlives a reset, or the recogniser itself, do nothing.
    if (touchesSeen_ == 0) {
        const uint64_t generation = ++generation_;
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        RunLoop::main().dispatchAfter(maximumDuration, [weak, generation] {
            auto self = std::static_pointer_cast<SwipeGestureRecognizer>(weak.lock());
            if (self && self->generation_ == generation && self->state() == State::possible)
                self->setState(State::failed);
        });
    }
    for (const auto& t : touches)
        starts_[t.get()] = t->locationInWindow();
    touchesSeen_ += int(touches.size());
    if (touchesSeen_ > numberOfTouchesRequired) setState(State::failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (int(this->touches().size()) != numberOfTouchesRequired) return;
    // The fingers' average travel from where each landed.
    Point travel;
    for (const auto& t : this->touches()) {
        const Point start = starts_[t.get()], p = t->locationInWindow();
        travel.x += (p.x - start.x) / numberOfTouchesRequired;
        travel.y += (p.y - start.y) / numberOfTouchesRequired;
    }
    // A trip that is too short keeps waiting rather than failing, since later moves may still get
    // far enough.
    if (std::hypot(travel.x, travel.y) < minimumDistance) return;
    const struct {
        SwipeDirection d;
        double along, across;
    } candidates[] = {{SwipeDirection::right, travel.x, travel.y},
                      {SwipeDirection::left, -travel.x, travel.y},
                      {SwipeDirection::down, travel.y, travel.x},
                      {SwipeDirection::up, -travel.y, travel.x}};
    // For example, travel (60, 20) passes right, because 60 ≥ 50 and 20 ≤ 30. Travel (60, 40)
    // fails right on deviation and down on distance, so the recogniser fails even though its
    // length exceeds 50.
    for (const auto& c : candidates) {
        if (!(direction & unsigned(c.d))) continue;
        if (c.along >= minimumDistance && std::fabs(c.across) <= c.along * maximumDeviation) {
            setState(recognized);
            return;
        }
    }
    setState(State::failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    setState(State::failed);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(State::failed);
}

void SwipeGestureRecognizer::reset() {
    starts_.clear();
    touchesSeen_ = 0;
    ++generation_;
}

} // namespace platform
