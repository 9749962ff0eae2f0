#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <cstdint>
#include <map>

namespace platform {

// Recognises when the required number of fingers land and lift together, the
// required number of times. Each finger must stay within `allowableMovement` of
// where it landed, and each tap must lift within `maximumTapDuration`; further taps
// must start within `maximumTapInterval` of the previous lift.
//
//   state     input                                   next
//   possible  touch down (more than required)          failed
//   possible  a touch moves too far                    failed
//   possible  all up, touches ≠ required               failed
//   possible  all up, taps = required                  ended (recognised)
//   possible  all up, taps < required                  possible, waiting
//   possible  a tap outlasts its time / a wait lapses  failed
class TapGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double allowableMovement = 10;    // points
    static constexpr double maximumTapDuration = 0.35; // seconds, first down to last up
    static constexpr double maximumTapInterval = 0.35; // seconds, lift to next landing

    TapGestureRecognizer() : GestureRecognizer(true) {}
    static std::shared_ptr<TapGestureRecognizer> make(int touches = 1, int taps = 1);

    int numberOfTouchesRequired = 1;
    int numberOfTapsRequired = 1;

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool waitsForMoreTouches() const override;

  private:
    void failAfter(double seconds);

    bool tapInProgress_ = false;
    int touchesInTap_ = 0;
    int tapsDone_ = 0;
    std::map<const Touch*, Point> starts_;
    uint64_t generation_ = 0;
};

} // namespace platform
