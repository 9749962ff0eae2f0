#pragma once

#include "kit/canvas/tools/CanvasTool.h"

namespace dotloom::tools {

// The pencil and the eraser: square dabs along the stroke.
//   began      remembers the first pixel, where a closed stroke starts
//   samples    one dab per sample, of the pencil's colour or clear, footprint centred
//   ended      remembers the last pixel; the pencil fills the closed path when the
//              canvas asks it to; the stroke becomes one step
//   cancelled  nothing of its own
class Brush final : public CanvasTool {
  public:
    enum class Ink { toolColour, clear };
    explicit Brush(Ink ink) : ink_(ink) {}

    void began(const ToolTouch& touch) const override;
    bool followsSamples() const override { return true; }
    void sample(const ToolTouch& touch) const override;
    TouchEnd ended(const ToolTouch& touch) const override;

  private:
    Ink ink_;
};

} // namespace dotloom::tools
