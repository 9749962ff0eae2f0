#pragma once

#include "hosts/studio/StudioHost.h"

#include <array>
#include <optional>
#include <string_view>

namespace dotloom {

// Every Studio command once, in the order of StudioCommand: its `id` in scripts,
// the page and the state JSON; the `label` of its button; the `hint` its tooltip
// adds, if any; the `shortcut` as the page shows it; and `keys`, what the keyboard
// matches with Ctrl or Cmd held ("z", "shift+z"; a key given without "shift+"
// matches with Shift held too unless another command claims that). The image
// operations name their own undo steps in the kit.
struct StudioCommandInfo {
    StudioCommand command;
    std::string_view id;
    std::string_view label;
    std::string_view hint;
    std::string_view shortcut;
    std::string_view keys;
};

const std::array<StudioCommandInfo, 13>& studioCommandCatalog();

} // namespace dotloom
