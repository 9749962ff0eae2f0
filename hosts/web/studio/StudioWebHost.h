#pragma once

#include "hosts/studio/StudioHost.h"
#include "hosts/web/surface/WebSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace dotloom {

// The Studio in a browser: the run loop and framebuffer of a WebSurface around one
// StudioHost whose window is the page's canvas area. The page's chrome calls the
// StudioHost through `studio()` and reads what it shows from `state()`.
class StudioWebHost {
  public:
    StudioWebHost() = default;

    void start(platform::Size size, double devicePixelRatio, double now,
               platform::Appearance appearance);
    // The canvas area has a new size or the screen a new ratio.
    void resize(platform::Size size, double devicePixelRatio);
    void setAppearance(platform::Appearance appearance);

    void touch(int64_t pointerId, platform::TouchKind kind, WebTouchPhase phase,
               std::span<const WebTouchSample> samples);
    void hover(int64_t pointerId, platform::TouchKind kind, WebGesturePhase phase,
               platform::Point location, double time);
    void zoom(WebGesturePhase phase, double scale, platform::Point center);
    void stylusDoubleTap();

    void advanceClock(double now) { surface_.advanceClock(now); }
    double nextTimerDate() const { return surface_.nextTimerDate(); }
    bool render();
    const platform::Framebuffer& framebuffer() const { return surface_.framebuffer(); }
    const platform::PixelBox& damage() const { return surface_.damage(); }

    // The editor, for the chrome's commands; call changed() after any of them.
    StudioHost& studio() { return *studio_; }
    void changed() { surface_.changed(); }

    // What the chrome shows, as JSON (see StudioState.h); rebuilt only when the
    // editor's version moved.
    const std::string& state();
    uint64_t version() const { return studio_ ? studio_->version() : 0; }

  private:
    void nameNewStep(std::size_t stepsBefore);

    WebSurface surface_;
    std::unique_ptr<StudioHost> studio_;
    std::string state_;
    uint64_t stateVersion_ = UINT64_MAX;
};

} // namespace dotloom
