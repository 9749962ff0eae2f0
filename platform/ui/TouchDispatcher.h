#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"

#include <memory>
#include <vector>

namespace platform {

class View;
class Window;
class HoverGestureRecognizer;

// The window's half of touch handling: it turns host input into touches, shows each
// touch to the gesture recognisers of the hit view and its ancestors, then to the
// view, and carries out the arbitration that GestureRecognizer describes.
//
// Per touch (a row of `records_`):
//   began   → recognisers see it → view gets touchesBegan (or it waits, or the view
//             already follows another touch and does not accept more)
//   moved   → recognisers → view (queued behind anything waiting)
//   ended   → recognisers → view, unless a possible recogniser delays the end
//   a recogniser recognises → the touches it saw are cancelled in their views
//   a recogniser fails → whatever waited on it is delivered
// Input for unknown pointers, a second began for a pointer that is down, and
// non-finite locations are ignored.
class TouchDispatcher : public std::enable_shared_from_this<TouchDispatcher> {
  public:
    explicit TouchDispatcher(Window& window) : window_(window) {}

    void handle(const PointerInput& input);

    // Arbitration, called by recognisers as their state changes.
    bool mayBegin(GestureRecognizer& recognizer);
    void didBegin(GestureRecognizer& recognizer);
    void didFail(GestureRecognizer& recognizer);
    void didFinish(GestureRecognizer& recognizer);

    size_t activeTouchCount() const;

  private:
    struct Pending {
        TouchPhase phase;
        std::shared_ptr<Event> event;
    };
    struct Record {
        TouchRef touch;
        std::weak_ptr<View> view;
        std::vector<GestureRecognizerRef> recognizers;
        bool down = true;          // the contact has not lifted yet
        bool toView = true;        // the view takes part in this touch
        bool viewBegan = false;    // touchesBegan reached the view
        bool viewFinished = false; // touchesEnded or touchesCancelled reached it
        std::vector<Pending> pending;
    };
    struct Hover {
        int64_t pointerId;
        std::vector<std::shared_ptr<HoverGestureRecognizer>> recognizers;
    };

    void began(const PointerInput& input, double time);
    void changed(const PointerInput& input, double time, TouchPhase phase);
    void hover(const PointerInput& input);
    void endHover(int64_t pointerId);

    std::shared_ptr<Event> makeEvent(const std::shared_ptr<Record>& record,
                                     const PointerInput& input, double time);
    void showRecognizers(const std::shared_ptr<Record>& record, TouchPhase phase,
                         const Event& event);
    void toView(const std::shared_ptr<Record>& record, TouchPhase phase,
                std::shared_ptr<Event> event);
    bool delays(const Record& record, TouchPhase phase) const;
    void deliver(Record& record, TouchPhase phase, const Event* event);
    void cancelInView(Record& record);
    void flush();
    void finishDispatch();
    bool viewIsShown(const View& view) const;
    std::shared_ptr<Record> find(int64_t pointerId) const;
    bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) const;
    bool shareTouches(const GestureRecognizer& a, const GestureRecognizer& b) const;

    Window& window_;
    std::vector<std::shared_ptr<Record>> records_;
    std::vector<Hover> hovers_;
    std::vector<GestureRecognizerRef> finished_;
    int depth_ = 0;
};

} // namespace platform
