#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ScrollView;

// The root of a view tree on a screen. A host passes it raw pointer input; the
// window finds the view under each new touch and delivers touches through the
// gesture recognisers to the views. Window coordinates are the window's own
// (its bounds origin stays at zero).
class Window : public View {
  public:
    explicit Window(Rect frame = {});
    static std::shared_ptr<Window> make(Rect frame = {});

    // One pointer event from the host, run as one pass of the main run loop (so
    // undo steps registered by what it triggers form one group).
    void sendInput(const PointerInput& input);
    // A zoom gesture from the host, zooming a scroll view as a pinch would; each call
    // is one pass of the main run loop. It begins on the nearest scroll view that can
    // zoom at or above the view under `location` (window points) and nowhere when there
    // is none; changes and the end go to that scroll view wherever `location` is then.
    // `scale` is relative to the zoom at the beginning; the end uses neither argument.
    void sendZoom(ZoomPhase phase, double scale, Point location);
    // The stylus's double-tap gesture: told to every stylus interaction of a shown
    // view, deepest views first.
    void sendStylusDoubleTap();

    // Device pixels per point of the screen the window is on (1, 2 or 3); the main
    // screen's when the window was made.
    double screenScale() const { return screenScale_; }
    void setScreenScale(double scale);

    std::shared_ptr<TouchDispatcher> dispatcher() const { return dispatcher_; }
    size_t activeTouchCount() const { return dispatcher_->activeTouchCount(); }

  private:
    std::shared_ptr<TouchDispatcher> dispatcher_;
    double screenScale_ = Screen::main().scale();
    std::weak_ptr<ScrollView> zoomTarget_; // of the host's zoom gesture in progress
};

using WindowRef = std::shared_ptr<Window>;

} // namespace platform
