/*
 * Holds the single process-wide settings object and forwards the stylus double-tap to the delegate
 * when enabled and attached.
 */
#include "platform/ui/PencilInteraction.h"

namespace platform {

SystemSettings& SystemSettings::shared() {
    static SystemSettings settings;
    return settings;
}

void PencilInteraction::didTap() {
    if (!isEnabled) return;
    auto keep = delegate();
    if (keep && view()) keep->pencilInteractionDidTap(*this);
}

} // namespace platform
