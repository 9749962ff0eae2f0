#pragma once

#include "platform/ui/Interaction.h"

#include <memory>

namespace platform {

// What the user chose in the system settings for the stylus's double-tap.
enum class PencilPreferredAction {
    ignore,
    switchEraser,
    switchPrevious,
    showColorPalette,
    showInkAttributes
};

// System-wide settings that the canvas reads at each use and a host may change at
// any time (the user changing them in the system's settings).
struct SystemSettings {
    bool prefersPencilOnlyDrawing = false;
    PencilPreferredAction preferredTapAction = PencilPreferredAction::switchEraser;

    static SystemSettings& shared();
};

class PencilInteraction;

class PencilInteractionDelegate {
  public:
    virtual ~PencilInteractionDelegate() = default;
    virtual void pencilInteractionDidTap(PencilInteraction& interaction) = 0;
};

// Reports the stylus's double-tap to its delegate while attached to a view that is
// in a window and shown.
class PencilInteraction : public Interaction {
  public:
    static std::shared_ptr<PencilInteraction> make() {
        return std::make_shared<PencilInteraction>();
    }

    std::shared_ptr<PencilInteractionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PencilInteractionDelegate> d) { delegate_ = std::move(d); }
    bool isEnabled = true;

    static PencilPreferredAction preferredTapAction() {
        return SystemSettings::shared().preferredTapAction;
    }
    static bool prefersPencilOnlyDrawing() {
        return SystemSettings::shared().prefersPencilOnlyDrawing;
    }

    // Called by the window when the stylus reports a double-tap.
    void didTap();

  private:
    std::weak_ptr<PencilInteractionDelegate> delegate_;
};

} // namespace platform
