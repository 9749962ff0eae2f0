#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Follows a stylus or pointer that hovers over its view without touching:
// began when it arrives, changed as it moves, ended when it leaves the view, stops
// hovering or touches down. It never sees touches.
class HoverGestureRecognizer : public GestureRecognizer {
  public:
    HoverGestureRecognizer() : GestureRecognizer(false) { cancelsTouchesInView = false; }
    static std::shared_ptr<HoverGestureRecognizer> make() {
        return std::make_shared<HoverGestureRecognizer>();
    }

    bool receivesTouches() const override { return false; }

  private:
    friend class TouchDispatcher;
    void hoverMoved(Point locationInWindow);
    void hoverExited();
};

} // namespace platform
