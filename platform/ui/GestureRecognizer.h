#pragma once

#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class GestureRecognizer;
class TouchDispatcher;

// Optional say of a recogniser's owner in the arbitration.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                               GestureRecognizer& other) {
        (void)recognizer, (void)other;
        return false;
    }
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        (void)recognizer, (void)touch;
        return true;
    }
};

// Turns touches into a gesture. Recognisers attached to the view a touch hits and to
// its ancestors see the touch before the view does. A discrete recogniser (tap,
// swipe) goes possible → ended ("recognised") or failed; a continuous one (pan,
// pinch, hover) goes possible → began → changed… → ended or cancelled, or failed.
//
// When one recognises (ended for discrete, began for continuous):
//   * it fails if an active rival sharing a touch does not allow simultaneity,
//   * otherwise it fails every still-possible rival sharing a touch (unless the two
//     may recognise simultaneously),
//   * with `cancelsTouchesInView`, every touch it has seen is cancelled in its view
//     (touchesCancelled) — before its actions run,
//   * then its actions run, and again at every later state change.
// Touch deliveries to the view wait while a possible recogniser delays them
// (`delaysTouchesBegan`, `delaysTouchesEnded`) and follow once it fails.
// After ending, failing or being cancelled a recogniser resets to possible and
// sees only touches that begin later.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    enum class State { possible, began, changed, ended, cancelled, failed };
    static constexpr State recognized = State::ended;
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer() = default;
    GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }

    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Disabling ends a gesture in progress (cancelled) or a possible one (failed).
    void setEnabled(bool enabled);

    bool cancelsTouchesInView = true;
    bool delaysTouchesBegan = false;
    bool delaysTouchesEnded = true;

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }

    std::shared_ptr<View> view() const { return view_.lock(); }

    // The touches down that this recogniser is following.
    const TouchSet& touches() const { return touches_; }
    size_t numberOfTouches() const { return touches_.size(); }
    // Centroid of the followed touches (or the last place they were), in `view`.
    virtual Point location(const View* view) const;
    Point location(size_t touchIndex, const View* view) const;

    // Whether touches reach it at all (a hover recogniser only hears hovering).
    virtual bool receivesTouches() const { return true; }
    bool isActive() const { return state_ == State::began || state_ == State::changed; }
    bool isDiscrete() const { return discrete_; }

  protected:
    explicit GestureRecognizer(bool discrete) : discrete_(discrete) {}

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to a clean possible state; subclasses forget their measurements.
    virtual void reset() {}
    // Whether it stays possible with no touch down (a double tap between its taps);
    // any other recogniser fails when its last touch lifts unrecognised.
    virtual bool waitsForMoreTouches() const { return false; }

    // Drives the arbitration above.
    void setState(State next);

    // Centroid of the followed touches in window points; `lastLocation_` otherwise.
    Point centroidInWindow() const;
    Point lastLocation_;

  private:
    friend class TouchDispatcher;
    friend class View;

    void sendActions();
    void resetNow();
    std::shared_ptr<TouchDispatcher> dispatcher() const;

    bool discrete_ = true;
    State state_ = State::possible;
    bool enabled_ = true;
    std::vector<Action> actions_;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    TouchSet touches_;
};

using GestureRecognizerRef = std::shared_ptr<GestureRecognizer>;

} // namespace platform
