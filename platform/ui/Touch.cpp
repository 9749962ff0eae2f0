/*
 * Maps a touch's stored window coordinates into a view on request, and finds an event's samples
 * for a touch by pointer identity.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::location(const View* view) const {
    return view ? view->convertFromWindow(location_) : location_;
}

Point Touch::previousLocation(const View* view) const {
    return view ? view->convertFromWindow(previousLocation_) : previousLocation_;
}

std::vector<TouchRef> Event::coalescedTouches(const TouchRef& touch) const {
    for (const auto& entry : coalesced_)
        if (entry.touch == touch) return entry.samples;
    return {};
}

} // namespace platform
