// The command palette driven through the frame pass: Ctrl+K, typing, the arrow keys, Enter, Esc and
// clicks on its rows.
#include "tests/ui/shell_fixture.h"

#include "app/snapshots.h"

#include <gtest/gtest.h>

namespace {

struct PaletteShell : KeyedShell {
    PaletteShell() { harness.mouse_leaves(); }  // no row under a resting pointer
    void open_and_type(std::string_view text) {
        press({window::Key::K}, true);
        frame();  // the search field takes the keyboard focus
        frame();
        harness.type_text(text);
        frame();
        frame();  // the rows follow the new text from the next frame on
    }
};

} // namespace

TEST(CommandPaletteGui, TypingArrowsAndEnterRunTheChosenCommand) {
    PaletteShell shell;
    shell.frame();
    shell.open_and_type("grid");
    ASSERT_TRUE(shell.state.palette_open);
    EXPECT_EQ(shell.state.palette_query, "grid");
    ASSERT_TRUE(shell.harness.find_item("Grid"));
    ASSERT_TRUE(shell.harness.find_item("Izgara Aç/Kapat"));

    // While the field holds the focus the shortcuts stay quiet: Ctrl+Z undoes nothing.
    push_undo(shell.state);
    shell.state.points.push_back(ProbePoint{});
    shell.press({window::Key::Z}, true);
    EXPECT_EQ(shell.state.points.size(), 1u);
    EXPECT_TRUE(shell.state.palette_open);

    shell.press({window::Key::Down});
    EXPECT_EQ(shell.state.palette_selected, 1u);
    shell.press({window::Key::Enter});
    EXPECT_FALSE(shell.state.palette_open);
    EXPECT_TRUE(shell.state.show_ground);
    EXPECT_FALSE(shell.state.pending_tool_press.has_value());
    shell.frame();
    EXPECT_FALSE(shell.harness.find_item("Izgara Aç/Kapat"));
}

TEST(CommandPaletteGui, EscapeClosesAndReopeningStartsEmpty) {
    PaletteShell shell;
    shell.frame();
    shell.open_and_type("kenar sim");
    EXPECT_TRUE(shell.harness.find_item("palette_query"));
    shell.press({window::Key::Enter});  // no match: nothing runs, the palette stays
    EXPECT_TRUE(shell.state.palette_open);
    shell.press({window::Key::Escape});
    EXPECT_FALSE(shell.state.palette_open);
    EXPECT_FALSE(shell.state.show_edges);
    shell.frame();
    shell.press({window::Key::K}, true);
    EXPECT_TRUE(shell.state.palette_open);
    EXPECT_TRUE(shell.state.palette_query.empty());
}

TEST(CommandPaletteGui, ClickingAToolRowPressesTheToolInTheToolbar) {
    PaletteShell shell;
    shell.frame();
    shell.open_and_type("kenar");
    ASSERT_TRUE(shell.harness.click("Kenar Çizgileri Aç/Kapat", [&] { shell.draw(); }));
    EXPECT_TRUE(shell.state.show_edges);
    EXPECT_FALSE(shell.state.palette_open);

    shell.open_and_type("genis");
    shell.press({window::Key::Enter});
    EXPECT_EQ(shell.state.pending_tool_press, "width");
    shell.frame();  // the toolbar takes the press in its next drawing
    EXPECT_FALSE(shell.state.pending_tool_press.has_value());
    EXPECT_EQ(shell.state.pick_mode, PickMode::Width);
}
