#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <cstdint>
#include <map>

namespace platform {

enum class SwipeDirection : unsigned { right = 1, left = 2, up = 4, down = 8 };

// Recognises when the required number of fingers move together, on average at least
// `minimumDistance` in an allowed direction, within `maximumDuration` of the first
// landing, keeping within `maximumDeviation` (a share of the distance) of the line.
//
//   state     input                                        next
//   possible  more touches than required                   failed
//   possible  required touches, far enough, on the line    ended (recognised)
//   possible  far enough but off every allowed direction   failed
//   possible  a touch lifts, or time runs out              failed
class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double minimumDistance = 50;   // points
    static constexpr double maximumDuration = 0.5;  // seconds
    static constexpr double maximumDeviation = 0.5; // sideways per point along

    SwipeGestureRecognizer() : GestureRecognizer(true) {}
    static std::shared_ptr<SwipeGestureRecognizer> make(SwipeDirection direction, int touches = 1);

    // Directions that count (a set of SwipeDirection bits).
    unsigned direction = unsigned(SwipeDirection::right);
    int numberOfTouchesRequired = 1;

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    std::map<const Touch*, Point> starts_;
    int touchesSeen_ = 0;
    uint64_t generation_ = 0;
};

} // namespace platform
