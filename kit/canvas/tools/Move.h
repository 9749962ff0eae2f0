#pragma once

#include "kit/canvas/tools/CanvasTool.h"

namespace dotloom::tools {

// Drags the whole picture, wrapping around the edges, by whole pixels measured from
// where the touch began (so rounding never accumulates). A finger can move once only
// the stylus draws.
//   began      snapshots the picture and remembers the drag's start on the canvas
//   samples    redraws the snapshot shifted; the hover square stays put
//   ended      the last shift and one "Move" step; a touch whose drag never began
//              ends void (committing what it drew under another tool)
//   cancelled  nothing of its own: the picture stays shifted, with no step
class Move final : public CanvasTool {
  public:
    void began(const ToolTouch& touch) const override;
    bool followsSamples() const override { return true; }
    void sample(const ToolTouch& touch) const override;
    bool hoverFollowsSamples() const override { return false; }
    TouchEnd ended(const ToolTouch& touch) const override;
    std::optional<FingerAction> fingerAction() const override { return FingerAction::move; }
};

} // namespace dotloom::tools
