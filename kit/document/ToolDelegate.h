#pragma once

#include "kit/values/Tool.h"

namespace dotloom {

// Told about every assignment of the document controller's current tool.
class ToolDelegate {
  public:
    virtual ~ToolDelegate() = default;
    virtual void toolChanged(const Tool& tool) = 0;
};

} // namespace dotloom
