#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/DamageTracker.h"
#include "platform/ui/Framebuffer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <memory>
#include <span>

namespace dotloom {

// What the page says about a pointer. Positions are CSS pixels from the top-left
// corner of the module's area, which are the window's points.
enum class WebTouchPhase { began, moved, ended, cancelled };
enum class WebGesturePhase { began, changed, ended };

struct WebTouchSample {
    platform::Point location;
    double force = 0;
    double altitudeAngle = 0;
    double azimuthAngle = 0;
    double timestamp = 0; // seconds, browser time
};

// The part of a browser host every page shares: a run loop whose clock follows the
// browser's, the area's size and pixel ratio as a framebuffer can take them, the
// framebuffer itself, and the damage-tracked redraw of one window into it.
class WebSurface {
  public:
    WebSurface();

    // Sets the clock to the browser's time and makes the loop the main one.
    void startClock(double now);
    // Moves the clock to the browser's time, firing what fell due.
    void advanceClock(double now);
    // Browser time of the next waiting timer, or infinity.
    double nextTimerDate() const { return loop_->nextFireDate(); }
    platform::RunLoop& runLoop() { return *loop_; }

    // Bounds a size and ratio from the page to what a framebuffer can take.
    void setScreen(platform::Size size, double devicePixelRatio);
    platform::Size size() const { return size_; }
    double devicePixelRatio() const { return devicePixelRatio_; }

    // Anything the page or a timer did may have changed the picture.
    void changed() { dirty_ = true; }
    // Redraws what changed in `window` since the last frame; true when any pixel
    // may have. Only the pixels in damage() need to reach the screen.
    bool render(platform::Window& window);
    const platform::Framebuffer& framebuffer() const { return framebuffer_; }
    const platform::PixelBox& damage() const { return damage_; }

    // The page's pointer events as the window's input.
    static platform::PointerInput touchInput(int64_t pointerId, platform::TouchKind kind,
                                             WebTouchPhase phase,
                                             std::span<const WebTouchSample> samples);
    static platform::PointerInput hoverInput(int64_t pointerId, platform::TouchKind kind,
                                             WebGesturePhase phase, platform::Point location,
                                             double time);
    static platform::ZoomPhase zoomPhase(WebGesturePhase phase);

  private:
    std::shared_ptr<platform::ManualClock> clock_;
    std::shared_ptr<platform::RunLoop> loop_;
    platform::Size size_;
    double devicePixelRatio_ = 1;
    platform::Framebuffer framebuffer_;
    platform::DamageTracker damageTracker_;
    platform::PixelBox damage_;
    bool dirty_ = true;
};

} // namespace dotloom
