#pragma once

#include "kit/values/PixelPoint.h"

#include <optional>
#include <variant>

namespace dotloom {

// The brush tools (pencil, eraser, highlight, shadow) paint a square footprint whose
// side is `width`. They share this one record; the kind tag keeps each a tool of
// its own kind, so the `Tool` variant tells them apart.
template <class Kind> struct BrushToolRecord {
    int64_t width = 1;
    PixelSize size() const { return {width, width}; }
    friend bool operator==(const BrushToolRecord&, const BrushToolRecord&) = default;
};

using PencilTool = BrushToolRecord<struct PencilKind>;
using EraserTool = BrushToolRecord<struct EraserKind>;
using HighlightTool = BrushToolRecord<struct HighlightKind>;
using ShadowTool = BrushToolRecord<struct ShadowKind>;

struct FillTool {
    friend bool operator==(const FillTool&, const FillTool&) = default;
};

struct MoveTool {
    friend bool operator==(const MoveTool&, const MoveTool&) = default;
};

struct EyedroperTool {
    friend bool operator==(const EyedroperTool&, const EyedroperTool&) = default;
};

// What a touch on the canvas does. The alternative held is the kind of tool.
using Tool = std::variant<PencilTool, EraserTool, HighlightTool, ShadowTool, FillTool, MoveTool,
                          EyedroperTool>;

template <class T> bool isTool(const Tool& tool) {
    return std::holds_alternative<T>(tool);
}

inline bool sameToolKind(const Tool& a, const Tool& b) {
    return a.index() == b.index();
}

// The brush square of a brush tool; absent for fill, move and eyedropper.
inline std::optional<PixelSize> brushSize(const Tool& tool) {
    return std::visit(
        [](const auto& t) -> std::optional<PixelSize> {
            if constexpr (requires { t.size(); })
                return t.size();
            else
                return std::nullopt;
        },
        tool);
}

} // namespace dotloom
