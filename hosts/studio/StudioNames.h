#pragma once

#include <optional>
#include <string_view>

namespace dotloom {

// The tools a person chooses in the Studio, by the names the page and scripts use.
enum class StudioTool { pencil, eraser, fill, move, eyedropper, highlight, shadow };

// One-shot commands: the image operations (each one named, undoable and redoable
// step), undo and redo, and the zoom buttons.
enum class StudioCommand {
    flipHorizontally,
    flipVertically,
    rotateLeft,
    rotateRight,
    outline,
    posterize,
    trim,
    clear,
    undo,
    redo,
    zoomIn,
    zoomOut,
    zoomToFit
};

// "pencil" … "shadow"; "flipHorizontally" … "zoomToFit": the names of scripts and
// of the page's calls. Absent for an unknown name.
std::optional<StudioTool> studioToolFromName(std::string_view name);
const char* studioToolName(StudioTool tool);
std::optional<StudioCommand> studioCommandFromName(std::string_view name);
const char* studioCommandName(StudioCommand command);

} // namespace dotloom
