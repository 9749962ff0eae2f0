#pragma once

#include <cstdint>

namespace platform {

// The light tap a device gives when a selection changes. There is no motor here:
// each firing is counted, so hosts and tests can see it happen.
class SelectionFeedbackGenerator {
  public:
    void selectionChanged() { ++firings_; }

    // Firings of every generator since the process started.
    static uint64_t firingCount() { return firings_; }

  private:
    static inline uint64_t firings_ = 0;
};

} // namespace platform
