#pragma once

#include "kit/values/ToolCatalog.h"

#include <string>

namespace dotloom {

// The name a person reads in the undo history for an edit made with `tool`;
// empty for the eyedropper, which edits nothing.
inline std::string stepName(const Tool& tool) {
    return std::string(toolInfo(tool).stepName);
}

} // namespace dotloom
