#include "hosts/studio/StudioHost.h"

#include <array>
#include <utility>

namespace dotloom {

namespace {

constexpr std::array<std::pair<StudioTool, const char*>, 7> toolNames{{
    {StudioTool::pencil, "pencil"},
    {StudioTool::eraser, "eraser"},
    {StudioTool::fill, "fill"},
    {StudioTool::move, "move"},
    {StudioTool::eyedropper, "eyedropper"},
    {StudioTool::highlight, "highlight"},
    {StudioTool::shadow, "shadow"},
}};

constexpr std::array<std::pair<StudioCommand, const char*>, 13> commandNames{{
    {StudioCommand::flipHorizontally, "flipHorizontally"},
    {StudioCommand::flipVertically, "flipVertically"},
    {StudioCommand::rotateLeft, "rotateLeft"},
    {StudioCommand::rotateRight, "rotateRight"},
    {StudioCommand::outline, "outline"},
    {StudioCommand::posterize, "posterize"},
    {StudioCommand::trim, "trim"},
    {StudioCommand::clear, "clear"},
    {StudioCommand::undo, "undo"},
    {StudioCommand::redo, "redo"},
    {StudioCommand::zoomIn, "zoomIn"},
    {StudioCommand::zoomOut, "zoomOut"},
    {StudioCommand::zoomToFit, "zoomToFit"},
}};

template <class Value, size_t N>
std::optional<Value> lookUp(const std::array<std::pair<Value, const char*>, N>& table,
                            std::string_view name) {
    for (const auto& [value, text] : table)
        if (name == text) return value;
    return std::nullopt;
}

template <class Value, size_t N>
const char* nameOf(const std::array<std::pair<Value, const char*>, N>& table, Value value) {
    for (const auto& [entry, text] : table)
        if (entry == value) return text;
    return "";
}

} // namespace

std::optional<StudioTool> studioToolFromName(std::string_view name) {
    return lookUp(toolNames, name);
}

const char* studioToolName(StudioTool tool) {
    return nameOf(toolNames, tool);
}

std::optional<StudioCommand> studioCommandFromName(std::string_view name) {
    return lookUp(commandNames, name);
}

const char* studioCommandName(StudioCommand command) {
    return nameOf(commandNames, command);
}

} // namespace dotloom
