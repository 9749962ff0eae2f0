/*
 * Turns the host's pointer inputs into touches and routes each one to its gesture recognisers and
 * then to the view it hit. began() creates a Record with the touch, the hit view, and recognisers
 * collected from that view up through its ancestors. Each later phase builds an Event, shows it to
 * those recognisers, then hands it to the view, or queues it while a still-possible recogniser
 * delays that phase. depth_ counts nested handle() calls, so recognisers that finish mid-dispatch
 * are removed and reset only when the outermost call ends. Hover input keeps its own per-pointer
 * list of hover recognisers.
 */
#include "platform/ui/TouchDispatcher.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/HoverGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool contains(const std::vector<GestureRecognizerRef>& list, const GestureRecognizer* r) {
    return std::any_of(list.begin(), list.end(), [r](const auto& g) { return g.get() == r; });
}

using State = GestureRecognizer::State;

} // namespace

void TouchDispatcher::handle(const PointerInput& input) {
    // keep holds the dispatcher alive while callbacks run. A missing or non-finite timestamp
    // becomes the run loop's now.
    auto keep = shared_from_this();
    const double now = RunLoop::main().now();
    double time = input.timestamp.value_or(now);
    if (!std::isfinite(time)) time = now;
    ++depth_;
    switch (input.phase) {
    case InputPhase::began:
        began(input, time);
        break;
    case InputPhase::moved:
        changed(input, time, TouchPhase::moved);
        break;
    case InputPhase::ended:
        changed(input, time, TouchPhase::ended);
        break;
    case InputPhase::cancelled:
        changed(input, time, TouchPhase::cancelled);
        break;
    case InputPhase::hovered:
        hover(input);
        break;
    case InputPhase::hoverEnded:
        endHover(input.pointerId);
        break;
    }
    // Only the outermost call finishes; a handle() reached from inside a callback leaves that to
    // its caller.
    if (--depth_ == 0) finishDispatch();
}

// Only touches still down match, so a pointer whose last touch ended but still has queued
// deliveries can begin a new one.
std::shared_ptr<TouchDispatcher::Record> TouchDispatcher::find(int64_t pointerId) const {
    for (const auto& r : records_)
        if (r->down && r->touch->pointerId() == pointerId) return r;
    return nullptr;
}

size_t TouchDispatcher::activeTouchCount() const {
    return size_t(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return r->down; }));
}

void TouchDispatcher::began(const PointerInput& input, double time) {
    // A second began for a pointer already down is ignored, as is one at a non-finite location.
    // Layout runs first so the hit test sees current frames. A touch that hits nothing gets no
    // record, so its later phases are ignored.
    if (!finite(input.location) || find(input.pointerId)) return;
    endHover(input.pointerId); // a stylus that touches down stops hovering
    window_.layoutIfNeeded();
    auto view = window_.hitTest(window_.convertFromWindow(input.location));
    if (!view) return;

    auto record = std::make_shared<Record>();
    record->touch = std::make_shared<Touch>(input.pointerId, input.kind);
    Touch& touch = *record->touch;
    touch.location_ = touch.previousLocation_ = input.location;
    touch.timestamp_ = time;
    // Pressure is clamped to 0 to 1, so 1.4 becomes 1, and a non-finite value becomes 0.
    touch.force_ = std::isfinite(input.pressure) ? std::clamp(input.pressure, 0.0, 1.0) : 0;
    touch.view_ = view;
    record->view = view;
    // The hit view's recognisers first, then its ancestors', each view's in order.
    for (auto v = view; v; v = v->superview())
        for (const auto& r : v->gestureRecognizers()) {
            const bool available = r->state() == State::possible || r->isActive();
            if (!r->isEnabled() || !r->receivesTouches() || !available) continue;
            if (auto d = r->delegate(); d && !d->shouldReceiveTouch(*r, touch)) continue;
            record->recognizers.push_back(r);
        }
    // If another touch on this view is still being followed and the view is not multi-touch, this
    // touch goes to the recognisers only.
    for (const auto& other : records_) {
        const bool followed = other->toView && !other->viewFinished;
        if (followed && other->view.lock() == view && !view->isMultipleTouchEnabled())
            record->toView = false;
    }
    // A touch that joins a gesture already under way is the gesture's, not the view's.
    for (const auto& r : record->recognizers)
        if (r->isActive() && r->cancelsTouchesInView) record->toView = false;

    records_.push_back(record);
    auto event = makeEvent(record, input, time);
    // Recognisers see each phase before the view. If didBegin runs during their callbacks,
    // cancelInView clears toView and the view hears nothing of this phase.
    showRecognizers(record, TouchPhase::began, *event);
    toView(record, TouchPhase::began, event);
}

void TouchDispatcher::changed(const PointerInput& input, double time, TouchPhase phase) {
    auto record = find(input.pointerId);
    if (!record) return;
    const bool ending = phase == TouchPhase::ended || phase == TouchPhase::cancelled;
    // A move to nowhere is dropped; an end there still ends, where the touch last was.
    if (!finite(input.location) && !ending) return;
    Touch& touch = *record->touch;
    // On a non-finite end the location stays put but previousLocation_ catches up to it, so the
    // end reports no movement.
    touch.previousLocation_ = touch.location_;
    if (finite(input.location)) touch.location_ = input.location;
    // Timestamps never go backwards: a stored 2.0 and an input of 1.5 keep 2.0.
    touch.timestamp_ = std::max(time, touch.timestamp_);
    touch.force_ = std::isfinite(input.pressure) ? std::clamp(input.pressure, 0.0, 1.0) : 0;
    touch.phase_ = phase;
    // An ended touch stops matching find() and counting as active, but its record stays until
    // flush() finds nothing queued for it.
    if (ending) record->down = false;
    auto event = makeEvent(record, input, touch.timestamp_);
    showRecognizers(record, phase, *event);
    toView(record, phase, event);
}

std::shared_ptr<Event> TouchDispatcher::makeEvent(const std::shared_ptr<Record>& record,
                                                  const PointerInput& input, double time) {
    auto event = std::make_shared<Event>();
    event->timestamp_ = time;
    for (const auto& r : records_)
        if (r->down || r == record) event->allTouches_.push_back(r->touch);
    const Touch& touch = *record->touch;
    std::vector<TouchRef> samples;
    Point previous = touch.previousLocation_;
    // Each finite coalesced sample becomes a copy of the touch, chained to the sample before and
    // timestamped no later than the event. For example, previous (0,0), samples (1,0) and (2,0),
    // and current (3,0) give moves from (0,0) to (1,0), (1,0) to (2,0) and (2,0) to (3,0).
    for (const InputSample& s : input.coalesced) {
        if (!finite(s.location)) continue;
        auto sample = std::make_shared<Touch>(touch);
        sample->location_ = s.location;
        sample->previousLocation_ = previous;
        double t = s.timestamp.value_or(time);
        sample->timestamp_ = std::isfinite(t) ? std::min(t, time) : time;
        sample->force_ = std::isfinite(s.pressure) ? std::clamp(s.pressure, 0.0, 1.0) : 0;
        previous = s.location;
        samples.push_back(sample);
    }
    auto last = std::make_shared<Touch>(touch);
    last->previousLocation_ = previous;
    samples.push_back(last);
    event->coalesced_.push_back({record->touch, std::move(samples)});
    return event;
}

void TouchDispatcher::showRecognizers(const std::shared_ptr<Record>& record, TouchPhase phase,
                                      const Event& event) {
    const TouchSet set{record->touch};
    // This loop walks a copy, and the check below re-reads the live list before each call, because
    // callbacks can fail or finish recognisers.
    for (const auto& r : std::vector<GestureRecognizerRef>(record->recognizers)) {
        // One that finished or was dropped earlier in this event sees no more.
        if (!contains(record->recognizers, r.get()) || !r->view()) continue;
        if (r->state() != State::possible && !r->isActive()) continue;
        auto& followed = r->touches_;
        switch (phase) {
        case TouchPhase::began:
            // The touch joins touches_ before touchesBegan and leaves before touchesEnded or
            // touchesCancelled, so touches() inside those callbacks already shows the change.
            followed.push_back(record->touch);
            r->touchesBegan(set, event);
            break;
        case TouchPhase::moved:
        case TouchPhase::stationary:
            r->touchesMoved(set, event);
            break;
        case TouchPhase::ended:
        case TouchPhase::cancelled:
            // The centroid is taken while the lifting touch is still followed, so lastLocation_
            // includes it.
            r->lastLocation_ = r->centroidInWindow();
            std::erase(followed, record->touch);
            if (phase == TouchPhase::ended)
                r->touchesEnded(set, event);
            else
                r->touchesCancelled(set, event);
            // Nothing left to follow and nothing recognised: it cannot succeed.
            if (r->touches_.empty() && r->state() == State::possible && !r->waitsForMoreTouches())
                r->setState(State::failed);
            break;
        }
    }
}

bool TouchDispatcher::delays(const Record& record, TouchPhase phase) const {
    // Only began and ended are ever held back here. Moves still queue behind anything already
    // waiting.
    if (phase != TouchPhase::began && phase != TouchPhase::ended) return false;
    for (const auto& r : record.recognizers) {
        if (r->state() != State::possible || !r->isEnabled()) continue;
        if (phase == TouchPhase::began && r->delaysTouchesBegan) return true;
        if (phase == TouchPhase::ended && r->delaysTouchesEnded) return true;
    }
    return false;
}

void TouchDispatcher::toView(const std::shared_ptr<Record>& record, TouchPhase phase,
                             std::shared_ptr<Event> event) {
    if (!record->toView || record->viewFinished) return;
    if (phase == TouchPhase::cancelled) {
        // Whatever waited is void; a view that saw the touch begin hears it end.
        record->pending.clear();
        if (record->viewBegan) deliver(*record, phase, event.get());
        record->viewFinished = true;
        return;
    }
    // Once anything is queued, later phases queue behind it to keep order. A began held by
    // delaysTouchesBegan makes the following moves wait too, and flush() sends them in turn once
    // nothing delays the front.
    if (!record->pending.empty() || delays(*record, phase)) {
        record->pending.push_back({phase, std::move(event)});
        return;
    }
    deliver(*record, phase, event.get());
}

bool TouchDispatcher::viewIsShown(const View& view) const {
    return view.window().get() == &window_;
}

void TouchDispatcher::deliver(Record& record, TouchPhase phase, const Event* event) {
    auto view = record.view.lock();
    // A view that is gone or now in another window stops receiving this touch, and everything
    // queued for it is dropped.
    if (!view || !viewIsShown(*view)) {
        // The view left the window: it hears nothing more of this touch.
        record.toView = false;
        record.pending.clear();
        return;
    }
    const TouchSet set{record.touch};
    switch (phase) {
    case TouchPhase::began:
        record.viewBegan = true;
        view->touchesBegan(set, event);
        break;
    case TouchPhase::moved:
    case TouchPhase::stationary:
        // Moves reach the view only between its began and its end. Ended and cancelled each set
        // viewFinished, so the view hears at most one of them.
        if (record.viewBegan && !record.viewFinished) view->touchesMoved(set, event);
        break;
    case TouchPhase::ended:
        if (!record.viewBegan || record.viewFinished) break;
        record.viewFinished = true;
        view->touchesEnded(set, event);
        break;
    case TouchPhase::cancelled:
        if (!record.viewBegan || record.viewFinished) break;
        record.viewFinished = true;
        view->touchesCancelled(set, event);
        break;
    }
}

void TouchDispatcher::cancelInView(Record& record) {
    record.pending.clear();
    // The view gets a cancel only if it saw the touch begin and has not heard it end, but toView
    // is cleared either way. The event is stamped now, lists the touches still down, and has no
    // coalesced samples.
    const bool hears = record.toView && record.viewBegan && !record.viewFinished;
    record.toView = false;
    if (!hears) return;
    Event event;
    event.timestamp_ = RunLoop::main().now();
    for (const auto& r : records_)
        if (r->down) event.allTouches_.push_back(r->touch);
    deliver(record, TouchPhase::cancelled, &event);
}

// --- Arbitration ---

bool TouchDispatcher::shareTouches(const GestureRecognizer& a, const GestureRecognizer& b) const {
    // True when any current record lists both recognisers.
    return std::any_of(records_.begin(), records_.end(), [&](const auto& r) {
        return contains(r->recognizers, &a) && contains(r->recognizers, &b);
    });
}

bool TouchDispatcher::simultaneous(GestureRecognizer& a, GestureRecognizer& b) const {
    auto da = a.delegate(), db = b.delegate();
    // Either delegate can allow the pair, and each is asked with its own recogniser first.
    return (da && da->shouldRecognizeSimultaneously(a, b)) ||
           (db && db->shouldRecognizeSimultaneously(b, a));
}

bool TouchDispatcher::mayBegin(GestureRecognizer& recognizer) {
    if (auto d = recognizer.delegate(); d && !d->gestureRecognizerShouldBegin(recognizer))
        return false;
    // Any other active recogniser sharing a touch with this one blocks it unless the two may run
    // together.
    for (const auto& record : records_)
        if (contains(record->recognizers, &recognizer))
            for (const auto& other : record->recognizers)
                if (other.get() != &recognizer && other->isActive() &&
                    !simultaneous(recognizer, *other))
                    return false;
    return true;
}

void TouchDispatcher::didBegin(GestureRecognizer& recognizer) {
    auto keep = shared_from_this();
    std::vector<GestureRecognizerRef> rivals;
    // Rivals are the still-possible recognisers on any touch this one shares, each counted once,
    // that may not run with it. All of them fail.
    for (const auto& record : records_)
        if (contains(record->recognizers, &recognizer))
            for (const auto& other : record->recognizers)
                if (other.get() != &recognizer && other->state() == State::possible &&
                    !contains(rivals, other.get()) && !simultaneous(recognizer, *other))
                    rivals.push_back(other);
    for (const auto& rival : rivals)
        rival->setState(State::failed);
    if (!recognizer.cancelsTouchesInView) return;
    // Walks a copy of records_, so the loop is unaffected if view callbacks from cancelInView
    // change records_.
    for (const auto& record : std::vector<std::shared_ptr<Record>>(records_))
        if (contains(record->recognizers, &recognizer)) cancelInView(*record);
}

void TouchDispatcher::didFail(GestureRecognizer&) {
    // A failure can release deliveries it was delaying. During a dispatch, the flush at the end
    // does this instead.
    if (depth_ == 0) flush();
}

void TouchDispatcher::didFinish(GestureRecognizer& recognizer) {
    auto self = recognizer.shared_from_this();
    // Mid-dispatch the recogniser is only queued for finishDispatch. Otherwise it leaves every
    // record, is reset, and flush runs at once.
    if (depth_ > 0) {
        finished_.push_back(self);
        return;
    }
    for (const auto& record : records_)
        std::erase(record->recognizers, self);
    self->resetNow();
    flush();
}

void TouchDispatcher::flush() {
    auto keep = shared_from_this();
    for (const auto& record : std::vector<std::shared_ptr<Record>>(records_)) {
        // Each record sends its queued phases oldest first and stops at the first one a recogniser
        // still delays.
        while (!record->pending.empty() && !delays(*record, record->pending.front().phase)) {
            const Pending next = record->pending.front();
            record->pending.erase(record->pending.begin());
            deliver(*record, next.phase, next.event.get());
        }
    }
    // A record is dropped only once its touch is up and nothing is queued for it.
    std::erase_if(records_, [](const auto& r) { return !r->down && r->pending.empty(); });
}

void TouchDispatcher::finishDispatch() {
    auto keep = shared_from_this();
    // Repeats until the queue stays empty in case processing queues more. A recogniser that is
    // back to possible is not reset again.
    while (!finished_.empty()) {
        auto done = std::move(finished_);
        finished_.clear();
        for (const auto& r : done) {
            for (const auto& record : records_)
                std::erase(record->recognizers, r);
            if (r->state() != State::possible) r->resetNow();
        }
    }
    flush();
}

// --- Hover ---

void TouchDispatcher::hover(const PointerInput& input) {
    // Ignored while the same pointer is down. For example, a parent with hover recogniser B and a
    // child with A: moving off the child onto its sibling sends A hoverExited, then B hoverMoved.
    if (!finite(input.location) || find(input.pointerId)) return;
    window_.layoutIfNeeded();
    auto view = window_.hitTest(window_.convertFromWindow(input.location));
    std::vector<std::shared_ptr<HoverGestureRecognizer>> now;
    for (auto v = view; v; v = v->superview())
        for (const auto& r : v->gestureRecognizers())
            if (auto h = std::dynamic_pointer_cast<HoverGestureRecognizer>(r); h && h->isEnabled())
                now.push_back(h);
    auto it = std::find_if(hovers_.begin(), hovers_.end(),
                           [&](const Hover& h) { return h.pointerId == input.pointerId; });
    if (it == hovers_.end()) it = hovers_.insert(hovers_.end(), Hover{input.pointerId, {}});
    const auto before = it->recognizers;
    it->recognizers = now;
    for (const auto& h : before)
        if (std::find(now.begin(), now.end(), h) == now.end()) h->hoverExited();
    for (const auto& h : now)
        h->hoverMoved(input.location);
}

void TouchDispatcher::endHover(int64_t pointerId) {
    auto it = std::find_if(hovers_.begin(), hovers_.end(),
                           [&](const Hover& h) { return h.pointerId == pointerId; });
    if (it == hovers_.end()) return;
    const auto recognizers = it->recognizers;
    // The entry is erased before the exits are sent, which work from a copy of its list.
    hovers_.erase(it);
    for (const auto& h : recognizers)
        h->hoverExited();
}

} // namespace platform
