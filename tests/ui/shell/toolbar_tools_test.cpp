/*
 * Checks how a toolbar layout, an ordered list of tool ids with a visible flag, is cut into
 * groups, and which captions and hover texts go with them. A group is a run of visible tools
 * sharing a group number, so the same number can come up more than once. The helpers build layouts
 * from a few visible ids and reduce the resulting groups to number and size for comparison.
 */
#include "ui/shell/toolbar_tools.h"

#include "app/startup_settings.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<std::uint32_t, std::size_t>> shape(const std::vector<ToolbarGroup>& groups) {
    std::vector<std::pair<std::uint32_t, std::size_t>> out;
    for (const auto& g : groups) out.emplace_back(g.group, g.tool_ids.size());
    return out;
}

// The visible ids come first in the order given, then the rest of the table as hidden entries, so
// the layout still names every tool.
ToolbarLayout only(const std::vector<std::string>& visible) {
    ToolbarLayout layout;
    for (const auto& id : visible) layout.emplace_back(id, true);
    for (const auto& tool : toolbar_tools()) {
        if (std::find(visible.begin(), visible.end(), tool.id) == visible.end()) layout.emplace_back(std::string(tool.id), false);
    }
    return layout;
}

} // namespace

TEST(ToolbarTools, TableMatchesTheStartUpIdsAndTheDefaultGroups) {
    // Equal sizes are asserted first because the loop uses one index for both tables.
    ASSERT_EQ(toolbar_tools().size(), toolbar_tool_ids.size());
    for (std::size_t i = 0; i < toolbar_tools().size(); ++i) EXPECT_EQ(toolbar_tools()[i].id, toolbar_tool_ids[i]);
    using G = std::vector<std::pair<std::uint32_t, std::size_t>>;
    // Groups follow the layout's order, not their numbers: 5 stands before 4. The sizes add up to
    // 20 tools.
    EXPECT_EQ(shape(toolbar_groups(default_toolbar_layout())), (G{{1, 4}, {3, 10}, {5, 1}, {4, 4}, {7, 1}}));
    EXPECT_EQ(toolbar_group_caption(5), "MAKİNE");
    EXPECT_EQ(toolbar_group_caption(6), "DÜZENLE");
    EXPECT_EQ(toolbar_group_caption(2), "");
    EXPECT_EQ(toolbar_group_of("nope"), 0u);
}

TEST(ToolbarTools, HiddenToolsDoNotSplitGroupsAndReturningGroupsRepeat) {
    ToolbarLayout layout = default_toolbar_layout();
    std::swap(layout[1], layout[4]);   // open, orbit, save_as, project_open, save, …
    layout[1].second = false;          // orbit hidden between file tools
    const auto groups = toolbar_groups(layout);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0].group, 1u);
    // Open, save_as, project_open and save still form one run of four, since the hidden orbit
    // between them is skipped.
    EXPECT_EQ(groups[0].tool_ids.size(), 4u);

    using G = std::vector<std::pair<std::uint32_t, std::size_t>>;
    // Here orbit is visible, so it ends the first run and save starts group 1 again.
    EXPECT_EQ(shape(toolbar_groups(only({"open", "orbit", "save"}))), (G{{1, 1}, {3, 1}, {1, 1}}));
    EXPECT_TRUE(toolbar_groups(only({})).empty());
}

TEST(ToolbarTools, SaveHoverNamesTheProjectFile) {
    EXPECT_EQ(toolbar_hover_text("save", std::nullopt), "Projeyi kaydet (ilk seferde yol sorar)");
    EXPECT_EQ(toolbar_hover_text("save", std::string("plan.vxproj")), "Üzerine kaydet: plan.vxproj");
    EXPECT_NE(toolbar_hover_text("edit_path", std::nullopt).find("\"Kodu Yeniden Üret\""), std::string::npos);
}
