#pragma once

#include "kit/canvas/tools/CanvasTool.h"

namespace dotloom::tools {

// Pencil, eraser, highlight and shadow: a square footprint along the stroke, each
// with its own ink.
//   began      remembers the first pixel, where a closed stroke starts
//   samples    one dab of the ink per sample, footprint centred under it
//   ended      remembers the last pixel; the pencil fills the closed path when the
//              canvas asks it to; the stroke becomes one step
//   cancelled  nothing of its own
class Dab final : public CanvasTool {
  public:
    enum class Ink {
        paint,   // the tool colour
        erase,   // clear
        lighten, // each pixel one palette step lighter, once a stroke
        darken,  // one step darker
    };
    explicit Dab(Ink ink) : ink_(ink) {}

    void began(const ToolTouch& touch) const override;
    bool followsSamples() const override { return true; }
    void sample(const ToolTouch& touch) const override;
    TouchEnd ended(const ToolTouch& touch) const override;

  private:
    Ink ink_;
};

} // namespace dotloom::tools
