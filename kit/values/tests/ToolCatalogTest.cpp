#include "kit/values/ToolCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace dotloom;

// Each kind of tool has exactly one row, whose width column says what the tool does.
TEST(ToolCatalog, EveryKindHasOneRowWithDistinctNamesAndKeys) {
    std::set<std::size_t> kinds;
    std::set<std::string_view> ids;
    std::set<char> keys;
    for (const ToolInfo& row : toolCatalog()) {
        SCOPED_TRACE(std::string(row.id));
        EXPECT_TRUE(kinds.insert(row.kind.index()).second);
        EXPECT_TRUE(ids.insert(row.id).second);
        EXPECT_TRUE(keys.insert(row.key).second);
        EXPECT_EQ(row.hasWidth, brushSize(row.kind).has_value());
        EXPECT_EQ(&toolInfo(row.kind), &row);
        EXPECT_EQ(toolPlace(row.id), std::size_t(&row - toolCatalog().data()));
    }
    EXPECT_EQ(kinds.size(), std::variant_size_v<Tool>);
    EXPECT_FALSE(toolPlace("lasso"));
}
