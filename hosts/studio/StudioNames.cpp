#include "hosts/studio/StudioCommandCatalog.h"
#include "hosts/studio/StudioHost.h"
#include "kit/values/ToolCatalog.h"

namespace dotloom {

// StudioTool and StudioCommand count the rows of the kit's tool table and of the
// Studio's command table (see their tests).

std::optional<StudioTool> studioToolFromName(std::string_view name) {
    if (auto place = toolPlace(name)) return StudioTool(*place);
    return std::nullopt;
}

const char* studioToolName(StudioTool tool) {
    const auto place = static_cast<std::size_t>(tool);
    return place < toolCatalog().size() ? toolCatalog()[place].id.data() : "";
}

std::optional<StudioCommand> studioCommandFromName(std::string_view name) {
    for (const auto& row : studioCommandCatalog())
        if (row.id == name) return row.command;
    return std::nullopt;
}

const char* studioCommandName(StudioCommand command) {
    for (const auto& row : studioCommandCatalog())
        if (row.command == command) return row.id.data();
    return "";
}

} // namespace dotloom
