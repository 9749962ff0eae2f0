#pragma once

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class View;
class Window;
class GestureRecognizer;

// What touches the screen: a finger, a stylus, or an indirect pointer (a mouse or
// trackpad) pressed down.
enum class TouchKind { finger, stylus, indirectPointer };

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger or stylus from the moment it lands until it lifts. The window keeps
// one object per contact and updates it with every input event, so a view can
// compare the touch it saw begin with the one that moves.
class Touch {
  public:
    int64_t pointerId() const { return pointerId_; }
    TouchKind kind() const { return kind_; }
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // Pressure from 0 to 1 where the device reports it; 0 otherwise.
    double force() const { return force_; }

    Point locationInWindow() const { return location_; }
    Point previousLocationInWindow() const { return previousLocation_; }
    // The location in a view's coordinates (through its scroll offsets and zooms);
    // in window coordinates when `view` is null.
    Point location(const View* view) const;
    Point previousLocation(const View* view) const;

    // The view hit by the touch when it began; null once that view is gone.
    std::shared_ptr<View> view() const { return view_.lock(); }

    Touch(int64_t pointerId, TouchKind kind) : pointerId_(pointerId), kind_(kind) {}

  private:
    friend class TouchDispatcher;
    int64_t pointerId_;
    TouchKind kind_;
    TouchPhase phase_ = TouchPhase::began;
    double timestamp_ = 0;
    double force_ = 0;
    Point location_;
    Point previousLocation_;
    std::weak_ptr<View> view_;
};

using TouchRef = std::shared_ptr<Touch>;
// The touches of one callback. Ordered: "the first touch of the set" is front().
using TouchSet = std::vector<TouchRef>;

// One input event: the touches that changed, all touches down, and for each
// changed touch the samples the device recorded since the previous event.
class Event {
  public:
    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return allTouches_; }
    // Samples of `touch` oldest first, the last being the touch's present state;
    // empty for a touch that is not part of this event.
    std::vector<TouchRef> coalescedTouches(const TouchRef& touch) const;

  private:
    friend class TouchDispatcher;
    struct Samples {
        TouchRef touch;
        std::vector<TouchRef> samples;
    };
    double timestamp_ = 0;
    TouchSet allTouches_;
    std::vector<Samples> coalesced_;
};

// What a host passes to the window for one pointer: a contact that begins, moves,
// ends or is cancelled, or a stylus or pointer hovering without contact.
enum class InputPhase { began, moved, ended, cancelled, hovered, hoverEnded };

// The phases of a zoom gesture a host reports without touches (a modified wheel, a
// trackpad pinch); see `Window::sendZoom`.
enum class ZoomPhase { began, changed, ended };

struct InputSample {
    Point location;
    std::optional<double> timestamp;
    double pressure = 0;
};

struct PointerInput {
    int64_t pointerId = 0;
    TouchKind kind = TouchKind::finger;
    InputPhase phase = InputPhase::began;
    Point location; // window points
    // Seconds on the run loop's clock; absent means now.
    std::optional<double> timestamp;
    double pressure = 0;
    // Samples since the previous event, oldest first, not counting `location`
    // itself, which is always the last sample.
    std::vector<InputSample> coalesced;
};

} // namespace platform
