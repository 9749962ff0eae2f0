/*
 * Holds the Studio's command table as a function-local static, built on the first call and kept
 * for the process, so the returned reference stays valid. Rows with no tooltip, shortcut or keys
 * leave those fields as empty strings.
 */
#include "hosts/studio/StudioCommandCatalog.h"

namespace dotloom {

const std::array<StudioCommandInfo, 13>& studioCommandCatalog() {
    using C = StudioCommand;
    // The count 13 is written in both this array and the return type, so a new row needs both
    // raised. A `keys` value lists alternatives split by spaces: redo matches "shift+z" or "y".
    static const std::array<StudioCommandInfo, 13> rows{{
        {C::flipHorizontally, "flipHorizontally", "Flip horizontally", "", "", ""},
        {C::flipVertically, "flipVertically", "Flip vertically", "", "", ""},
        {C::rotateLeft, "rotateLeft", "Rotate left", "", "", ""},
        {C::rotateRight, "rotateRight", "Rotate right", "", "", ""},
        {C::outline, "outline", "Outline", "Outline in the current colour", "", ""},
        {C::posterize, "posterize", "Posterize", "", "", ""},
        {C::trim, "trim", "Trim", "Trim to the visible pixels", "", ""},
        {C::clear, "clear", "Clear", "", "", ""},
        {C::undo, "undo", "Undo", "", "Ctrl+Z", "z"},
        {C::redo, "redo", "Redo", "", "Shift+Ctrl+Z, Ctrl+Y", "shift+z y"},
        {C::zoomIn, "zoomIn", "Zoom in", "", "Ctrl++", "= +"},
        {C::zoomOut, "zoomOut", "Zoom out", "", "Ctrl+−", "- _"},
        {C::zoomToFit, "zoomToFit", "Zoom to fit", "", "Ctrl+0", "0"},
    }};
    return rows;
}

} // namespace dotloom
