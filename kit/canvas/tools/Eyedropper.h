#pragma once

#include "kit/canvas/tools/CanvasTool.h"

namespace dotloom::tools {

// Picks the colour under the lifting touch for the editor. A finger can sample once
// only the stylus draws.
//   began      nothing
//   samples    ignored
//   ended      commits a stroke drawn before the tool changed under it, then hands a
//              fully opaque colour under the touch to the editor delegate (off the
//              sprite, nothing); the hover square stays
//   cancelled  nothing of its own
class Eyedropper final : public CanvasTool {
  public:
    TouchEnd ended(const ToolTouch& touch) const override;
    std::optional<FingerAction> fingerAction() const override { return FingerAction::eyedrop; }
};

} // namespace dotloom::tools
