#pragma once

#include "kit/canvas/tools/CanvasTool.h"

namespace dotloom::tools {

// The paint bucket: acts where the touch lifts.
//   began      nothing
//   samples    ignored
//   ended      fills the region under the touch, at most the canvas's fill limit;
//              one step, then the picture is shown
//   cancelled  nothing of its own
class Fill final : public CanvasTool {
  public:
    TouchEnd ended(const ToolTouch& touch) const override;
};

} // namespace dotloom::tools
