#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <cstddef>
#include <limits>

namespace platform {

// Follows fingers dragging across a view. Begins once between the minimum and
// maximum number of touches are down and their centroid has travelled `hysteresis`
// points; the translation stays continuous when fingers join or leave.
//
//   state           input                                       next
//   possible        enough touches, moved ≥ hysteresis          began
//   began/changed   move                                        changed
//   began/changed   touches fall below the minimum              ended
//   began/changed   touch cancelled                             cancelled
//   possible        last touch lifts                            failed
class PanGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double hysteresis = 10; // points

    PanGestureRecognizer() : GestureRecognizer(false) {}
    static std::shared_ptr<PanGestureRecognizer> make() {
        return std::make_shared<PanGestureRecognizer>();
    }

    size_t minimumNumberOfTouches = 1;
    size_t maximumNumberOfTouches = std::numeric_limits<size_t>::max();

    // Travel of the centroid since the gesture's start, in window points.
    Point translationInWindow() const;
    // The same travel measured in `view`'s coordinates (through its zooms).
    Point translation(const View* view) const;
    void setTranslation(Point translationInWindow);

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    void rebase();
    bool countFits() const;

    Point reference_;   // centroid when the present set of touches formed
    Point accumulated_; // travel before that
    Point lastCentroid_;
};

} // namespace platform
