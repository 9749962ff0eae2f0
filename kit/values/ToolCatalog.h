#pragma once

#include "kit/values/Tool.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

namespace dotloom {

// Every tool once, in the order the Studio's toolbar shows them: all that hosts
// name a tool by. `id` is its name in scripts, the page and the state JSON;
// `stepName` what the undo history reads for an edit made with it (empty: it edits
// nothing); `label` and `key` the page's button, tooltip and one-key shortcut;
// `hasWidth` whether it paints a square of a chosen width. `kind` is a tool of the
// kind the row describes.
//
// A new tool is a row here and its own file in kit/canvas/tools.
struct ToolInfo {
    Tool kind;
    std::string_view id;
    std::string_view stepName;
    std::string_view label;
    char key;
    bool hasWidth;
};

inline const std::array<ToolInfo, std::variant_size_v<Tool>>& toolCatalog() {
    static const std::array<ToolInfo, std::variant_size_v<Tool>> rows{{
        {PencilTool{}, "pencil", "Pencil", "Pencil", 'B', true},
        {EraserTool{}, "eraser", "Eraser", "Eraser", 'E', true},
        {FillTool{}, "fill", "Fill", "Fill", 'G', false},
        {MoveTool{}, "move", "Move", "Move", 'M', false},
        {EyedroperTool{}, "eyedropper", "", "Eyedropper", 'I', false},
        {HighlightTool{}, "highlight", "Highlight", "Highlight", 'H', true},
        {ShadowTool{}, "shadow", "Shadow", "Shadow", 'S', true},
    }};
    return rows;
}

// The row of a tool's kind.
inline const ToolInfo& toolInfo(const Tool& tool) {
    for (const ToolInfo& row : toolCatalog())
        if (row.kind.index() == tool.index()) return row;
    return toolCatalog().front(); // every kind has a row (see the catalog's test)
}

// The row's place in the catalog for an id; absent for an unknown one.
inline std::optional<std::size_t> toolPlace(std::string_view id) {
    for (std::size_t i = 0; i < toolCatalog().size(); ++i)
        if (toolCatalog()[i].id == id) return i;
    return std::nullopt;
}

} // namespace dotloom
