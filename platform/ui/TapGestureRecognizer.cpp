/*
 * Counts fingers and taps across lifts. touchesBegan opens a tap and starts its duration limit,
 * and touchesMoved fails if any finger strays too far. touchesEnded closes the tap once the last
 * finger is up, then either recognises or waits for the next tap under an interval limit.
 * failAfter() bumps generation_, so only the latest limit can fail the recogniser, and reset()
 * voids any that are still pending.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace platform {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::make(int touches, int taps) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->numberOfTouchesRequired = touches;
    tap->numberOfTapsRequired = taps;
    return tap;
}

void TapGestureRecognizer::failAfter(double seconds) {
    const uint64_t generation = ++generation_;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    RunLoop::main().dispatchAfter(seconds, [weak, generation] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (self && self->generation_ == generation && self->state() == State::possible)
            self->setState(State::failed);
    });
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    if (!tapInProgress_) {
        tapInProgress_ = true;
        touchesInTap_ = 0;
        failAfter(maximumTapDuration);
    }
    for (const auto& t : touches)
        starts_[t.get()] = t->locationInWindow();
    touchesInTap_ += int(touches.size());
    if (touchesInTap_ > numberOfTouchesRequired) setState(State::failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    for (const auto& t : touches) {
        auto it = starts_.find(t.get());
        if (it == starts_.end()) continue;
        const Point p = t->locationInWindow();
        if (std::hypot(p.x - it->second.x, p.y - it->second.y) > allowableMovement) {
            setState(State::failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    touchesMoved(touches, event); // the lift position counts as a move
    // The dispatcher drops the lifted touch from touches() before calling this, so an empty list
    // means the last finger of the tap is up. Earlier lifts just return.
    if (state() != State::possible || !this->touches().empty()) return;
    tapInProgress_ = false;
    if (touchesInTap_ != numberOfTouchesRequired) {
        setState(State::failed);
        return;
    }
    // For a double tap, the first lift makes tapsDone_ 1 and starts the interval wait, and the
    // second lift makes it 2 and recognises.
    if (++tapsDone_ >= numberOfTapsRequired) {
        setState(recognized);
        return;
    }
    starts_.clear();
    failAfter(maximumTapInterval);
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(State::failed);
}

bool TapGestureRecognizer::waitsForMoreTouches() const {
    // Between taps there is nothing to follow, but the recogniser must stay possible, so the
    // dispatcher does not fail it for having no touches.
    return tapsDone_ > 0 && tapsDone_ < numberOfTapsRequired;
}

void TapGestureRecognizer::reset() {
    tapInProgress_ = false;
    touchesInTap_ = 0;
    tapsDone_ = 0;
    starts_.clear();
    ++generation_;
}

} // namespace platform
