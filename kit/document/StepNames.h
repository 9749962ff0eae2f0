#pragma once

#include "kit/values/Tool.h"

#include <string>

namespace dotloom {

// The name a person reads in the undo history for an edit made with `tool`;
// empty for the eyedropper, which edits nothing.
inline std::string stepName(const Tool& tool) {
    static const char* const names[] = {"Pencil", "Eraser", "Highlight", "Shadow",
                                        "Fill",   "Move",   ""};
    static_assert(std::variant_size_v<Tool> == std::size(names));
    return names[tool.index()];
}

} // namespace dotloom
