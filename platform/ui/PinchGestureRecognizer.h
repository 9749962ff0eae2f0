#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Follows two fingers moving apart or together. Begins once the distance between
// the first two touches has changed by `hysteresis` points; `scale` is the present
// distance over the distance when they both were down (continuous when a finger is
// replaced). The location is the centroid of the touches.
//
//   state           input                                  next
//   possible        two touches, distance changed enough   began
//   began/changed   move                                   changed
//   began/changed   fewer than two touches                 ended
//   began/changed   touch cancelled                        cancelled
//   possible        last touch lifts                       failed
class PinchGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double hysteresis = 8; // points of change in finger distance

    PinchGestureRecognizer() : GestureRecognizer(false) {}
    static std::shared_ptr<PinchGestureRecognizer> make() {
        return std::make_shared<PinchGestureRecognizer>();
    }

    double scale() const { return scale_; }
    void setScale(double scale);

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    double distance() const;
    void rebase();

    double scale_ = 1;
    double baseScale_ = 1;
    double baseDistance_ = 0;
};

} // namespace platform
