#include "hosts/studio/StudioCommandCatalog.h"
#include "hosts/studio/StudioHost.h"
#include "kit/document/DocumentController.h"
#include "kit/values/ToolCatalog.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace dotloom {
namespace {

// The Studio's tool and command values are the tables' rows: choosing a tool by its
// row's id gives the document that kind of tool, and back.
TEST(StudioCatalog, ToolsAndCommandsAreTheTablesRows) {
    auto loop = std::make_shared<platform::RunLoop>(std::make_shared<platform::ManualClock>());
    platform::RunLoop::setMain(loop);
    StudioHost host(StudioHost::Options{});
    host.start();
    for (const ToolInfo& row : toolCatalog()) {
        SCOPED_TRACE(std::string(row.id));
        const auto tool = studioToolFromName(row.id);
        ASSERT_TRUE(tool);
        host.setTool(*tool);
        EXPECT_EQ(host.document()->tool().index(), row.kind.index());
        EXPECT_EQ(studioToolName(host.tool()), row.id);
        EXPECT_EQ(host.brushWidth().has_value(), row.hasWidth);
    }
    const auto& commands = studioCommandCatalog();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].command, StudioCommand(i));
        EXPECT_EQ(studioCommandFromName(commands[i].id), StudioCommand(i));
        EXPECT_EQ(studioCommandName(StudioCommand(i)), commands[i].id);
    }
    EXPECT_FALSE(studioToolFromName("lasso"));
    EXPECT_FALSE(studioCommandFromName("sharpen"));
    platform::RunLoop::setMain(nullptr);
}

} // namespace
} // namespace dotloom
