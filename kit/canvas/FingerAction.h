#pragma once

#include <optional>
#include <string_view>

namespace dotloom {

// What a finger does on the canvas once a stylus has been used while the user
// prefers drawing with the stylus only. `draw` and `ignore` both leave fingers
// without effect.
enum class FingerAction { draw, move, eyedrop, ignore };

// The text forms "draw", "move", "eyedrop" and "ignore"; any other text (case
// counts) gives nothing.
std::optional<FingerAction> fingerActionFromRaw(std::string_view raw);
std::string_view rawValue(FingerAction action);

} // namespace dotloom
