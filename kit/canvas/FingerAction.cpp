/*
 * Converts FingerAction to and from its text form through one shared table, so both directions
 * stay in step; each lookup scans the four entries in order.
 */
#include "kit/canvas/FingerAction.h"

#include <array>
#include <utility>

namespace dotloom {

namespace {
constexpr std::array<std::pair<FingerAction, std::string_view>, 4> rawValues{{
    {FingerAction::draw, "draw"},
    {FingerAction::move, "move"},
    {FingerAction::eyedrop, "eyedrop"},
    {FingerAction::ignore, "ignore"},
}};
} // namespace

std::optional<FingerAction> fingerActionFromRaw(std::string_view raw) {
    for (const auto& [action, text] : rawValues)
        if (text == raw) return action;
    return std::nullopt;
}

std::string_view rawValue(FingerAction action) {
    for (const auto& [candidate, text] : rawValues)
        if (candidate == action) return text;
    // Every enumerator is in the table, so this is reached only for a value outside the four, and
    // it gives an empty view.
    return {};
}

} // namespace dotloom
