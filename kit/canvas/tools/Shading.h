#pragma once

#include "kit/canvas/tools/CanvasTool.h"

namespace dotloom::tools {

// Highlight and shadow: each pixel under the footprint one palette step lighter or
// darker, once a stroke.
//   began      remembers the first pixel
//   samples    shades the footprint centred under each sample
//   ended      remembers the last pixel; the stroke becomes one step
//   cancelled  nothing of its own
class Shading final : public CanvasTool {
  public:
    enum class Step { lighter, darker };
    explicit Shading(Step step) : step_(step) {}

    void began(const ToolTouch& touch) const override;
    bool followsSamples() const override { return true; }
    void sample(const ToolTouch& touch) const override;
    TouchEnd ended(const ToolTouch& touch) const override;

  private:
    Step step_;
};

} // namespace dotloom::tools
