// The top bar at the default window size in every language: all tools on one row inside the
// window, and at a narrow window every tool still reachable through the overflow menu.
#include "tests/ui/shell_fixture.h"

#include "i18n/translate.h"
#include "ui/shell/toolbar_tools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LanguageShell : Shell {
    explicit LanguageShell(const char* language, ImVec2 window = {1280, 800}) {
        set_language(language);
        state.language = language;
        // A long model file name widens the logo block the toolbar follows.
        state.model_name = "Gehaeuse_Unterteil_Rev_C_final.step";
        harness.set_display_size(window);
        for (int i = 0; i < 3; ++i) frame();
    }
    ~LanguageShell() { set_language("tr"); }
};

std::string tool_label(std::string_view id) { return "tool_" + std::string(id); }

} // namespace

TEST(TopBarGui, EveryToolLiesOnOneRowInsideTheWindowInEachLanguage) {
    for (const char* language : {"tr", "en", "de"}) {
        SCOPED_TRACE(language);
        LanguageShell shell(language);
        const gui::ItemRecord* first = shell.harness.find_item(tool_label("open"));
        ASSERT_NE(first, nullptr);
        for (const ToolbarTool& tool : toolbar_tools()) {
            const gui::ItemRecord* item = shell.harness.find_item(tool_label(tool.id));
            ASSERT_NE(item, nullptr) << tool.id;
            EXPECT_EQ(item->min.y, first->min.y) << tool.id;
            EXPECT_GE(item->min.x, 0.0f) << tool.id;
            EXPECT_LE(item->max.x, 1280.0f - 16.0f) << tool.id;
        }
        EXPECT_EQ(shell.harness.find_item("toolbar_more"), nullptr);
        // The bar's panel keeps the height of one row: the viewport starts right below it.
        EXPECT_LT(shell.handles.viewport.top, first->max.y + 40.0f);
    }
}

TEST(TopBarGui, ANarrowWindowKeepsEveryToolReachableThroughTheOverflowMenu) {
    LanguageShell shell("de", {760, 800});
    const gui::ItemRecord* more = shell.harness.find_item("toolbar_more");
    ASSERT_NE(more, nullptr);
    EXPECT_LE(more->max.x, 760.0f);
    std::vector<std::string> in_menu;
    float row_y = -1.0f;
    for (const ToolbarTool& tool : toolbar_tools()) {
        const gui::ItemRecord* item = shell.harness.find_item(tool_label(tool.id));
        if (item == nullptr) {
            in_menu.emplace_back(tool.id);
            continue;
        }
        if (row_y < 0.0f) row_y = item->min.y;
        EXPECT_EQ(item->min.y, row_y) << tool.id;
        EXPECT_LE(item->max.x, more->min.x) << tool.id;
    }
    ASSERT_FALSE(in_menu.empty());
    EXPECT_EQ(in_menu.back(), "results");

    // The menu lists the tools left off the row, inside the window; a click runs the command.
    ASSERT_TRUE(shell.harness.click("toolbar_more", [&] { shell.draw(); }));
    shell.frame();  // a popup takes its size, and so its place at the button's right edge, in its second frame
    for (const std::string& id : in_menu) {
        const gui::ItemRecord* entry = shell.harness.find_item("more_" + id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_GE(entry->min.x, 0.0f) << id;
        EXPECT_LE(entry->max.x, 760.0f) << id;
    }
    EXPECT_FALSE(shell.state.show_results_window);
    ASSERT_TRUE(shell.harness.click("more_results", [&] { shell.draw(); }));
    EXPECT_TRUE(shell.state.show_results_window);

    // The command palette presses a tool of the menu as it presses one on the row.
    shell.state.pending_tool_press = "results";
    shell.frame();
    EXPECT_FALSE(shell.state.show_results_window);
    EXPECT_FALSE(shell.state.pending_tool_press.has_value());
}
