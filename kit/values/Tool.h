#pragma once

#include "kit/values/PixelPoint.h"

#include <optional>
#include <variant>

namespace dotloom {

// Brush tools paint a square footprint whose side is `width`.
struct PencilTool {
    int64_t width = 1;
    PixelSize size() const { return {width, width}; }
    friend bool operator==(const PencilTool&, const PencilTool&) = default;
};

struct EraserTool {
    int64_t width = 1;
    PixelSize size() const { return {width, width}; }
    friend bool operator==(const EraserTool&, const EraserTool&) = default;
};

struct HighlightTool {
    int64_t width = 1;
    PixelSize size() const { return {width, width}; }
    friend bool operator==(const HighlightTool&, const HighlightTool&) = default;
};

struct ShadowTool {
    int64_t width = 1;
    PixelSize size() const { return {width, width}; }
    friend bool operator==(const ShadowTool&, const ShadowTool&) = default;
};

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
