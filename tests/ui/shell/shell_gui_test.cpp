/*
 * Runs the whole shell frame in the headless harness and reads back what it left: window
 * rectangles, style colours, noted items and the application state. Tests change the state first
 * and then draw a frame, because theme, accent colour, toolbar layout and pending tool presses
 * take effect while the frame runs. Clicks are given the draw function, so the harness can run the
 * frames that a press needs.
 */
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "i18n/translate.h"
#include "icon/app_icon_texture.h"
#include "platform/gui/gui_test_harness.h"
#include "platform/os/dialogs.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/theme.h"
#include "ui/shell/ui_system.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

#include <imgui.h>

namespace {

// ImGui keeps style colours as floats; packed to 8 bits a channel they can be compared exactly
// with IM_COL32 values.
ImU32 packed(ImVec4 v) { return ImGui::ColorConvertFloat4ToU32(v); }

} // namespace

TEST(ShellGui, WithoutAGuiContextOnlyTheRepairsRun) {
    Shell shell;
    shell.frame(false);
    EXPECT_EQ(shell.state.ui_theme, "Windows");
    // The repaired theme name is in the state, but applied_theme stays empty until a frame with a
    // context applies it.
    EXPECT_TRUE(shell.handles.applied_theme.empty());
    EXPECT_FALSE(shell.harness.find_window("SidePanel").has_value());
    shell.frame(true);
    EXPECT_EQ(shell.handles.applied_theme, "Windows");
    EXPECT_TRUE(shell.harness.find_window("SidePanel").has_value());
}

TEST(ShellGui, DockedPanelsLeaveTheViewportFreeAndTheThemeApplies) {
    Shell shell;
    shell.frame();
    shell.frame();
    const auto side = shell.harness.find_window("SidePanel");
    ASSERT_TRUE(side.has_value());
    EXPECT_FLOAT_EQ(side->max.x - side->min.x, 360.0f);
    const ViewportArea& v = shell.handles.viewport;
    // The free area starts where the side panel, 360 wide, ends, and stops 110 above the window's
    // lower edge, at 690.
    EXPECT_FLOAT_EQ(v.left, 360.0f);
    EXPECT_GT(v.top, 62.0f);             // below the top bar's buttons
    EXPECT_FLOAT_EQ(v.bottom, 800.0f - 110.0f);
    EXPECT_FLOAT_EQ(v.right, 1280.0f);
    EXPECT_EQ(packed(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), IM_COL32(240, 240, 245, 255));

    shell.state.ui_theme = "Nord";
    shell.frame();
    EXPECT_EQ(packed(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), IM_COL32(46, 52, 64, 255));
    EXPECT_EQ(current_panel_fill(), IM_COL32(46, 52, 64, 255));
    EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 8.0f);
}

TEST(ShellGui, ToolbarButtonsFollowTheLayoutAndPressTheirTools) {
    Shell shell;
    shell.frame();
    EXPECT_NE(shell.harness.find_item("tool_open"), nullptr);
    ASSERT_TRUE(shell.harness.click("tool_pick", [&] { shell.draw(); }));
    EXPECT_EQ(shell.state.pick_mode, PickMode::Point);

    shell.state.toolbar_layout[0].second = false;  // hide "open"
    shell.frame();
    EXPECT_EQ(shell.harness.find_item("tool_open"), nullptr);

    // A press can also be asked for by name. The request is cleared once the tool's button is
    // drawn and takes it, so a tool hidden from the layout leaves it waiting.
    shell.state.pending_tool_press = "grid";
    shell.frame();
    EXPECT_EQ(shell.state.pick_mode, PickMode::Grid);
    EXPECT_FALSE(shell.state.pending_tool_press.has_value());

    shell.state.pending_tool_press = "open";  // hidden: stays pending
    shell.frame();
    EXPECT_EQ(shell.state.pending_tool_press, std::optional<std::string>("open"));
}

TEST(ShellGui, ConsoleClearEmptiesTheLogButKeepsTheToast) {
    Shell shell;
    log_message(shell.state, "hata", LogLevel::Error);
    shell.frame();
    // The error logged above fills both the log and the toast; clearing the console must touch
    // only the log.
    ASSERT_TRUE(shell.harness.click("Temizle", [&] { shell.draw(); }));
    EXPECT_TRUE(shell.state.log.empty());
    EXPECT_TRUE(shell.state.toast_text.has_value());
    EXPECT_EQ(log_level_color(1), IM_COL32(95, 191, 122, 255));
    EXPECT_EQ(log_level_color(2), IM_COL32(235, 160, 50, 255));
    EXPECT_EQ(log_level_color(3), IM_COL32(224, 90, 78, 255));
    EXPECT_EQ(log_level_color(0), console_text);  // the console stays dark in the light themes too
}

TEST(ShellGui, AccentColourIsStoredTruncatedAndLabelsFollowItsBrightness) {
    Shell shell;
    EXPECT_EQ(current_accent_color(), (gui::Color32{5, 80, 167, 255}));  // nothing stored yet
    shell.state.accent_color = {0.5f, 2.0f, -1.0f};
    shell.frame();
    // Each channel is limited and then cut, not rounded: 0.5 × 255 = 127.5 gives 127, 2.0 gives
    // 255 and -1.0 gives 0.
    EXPECT_EQ(current_accent_color(), (gui::Color32{127, 255, 0, 255}));
    EXPECT_EQ(label_on_accent({5, 80, 167, 255}), (gui::Color32{255, 255, 255, 255}));
    EXPECT_EQ(label_on_accent({250, 250, 250, 255}), (gui::Color32{26, 18, 8, 255}));
}

TEST(ShellGui, ThemeColumnsByExactName) {
    EXPECT_FALSE(theme_colors("Windows").dark);
    EXPECT_FALSE(theme_colors("Açık").dark);
    // Names are matched with their case, so "nord" is not the Nord theme and falls back to the
    // dark default.
    EXPECT_TRUE(theme_colors("nord").dark);
    EXPECT_EQ(theme_colors("nord").window_fill, theme_colors("Koyu").window_fill);  // the dark default
    // The unknown name "x" is in the list so that the fallback colours are held to the same rule.
    for (const char* name : {"Windows", "Açık", "Nord", "Dracula", "x"}) {
        const ThemeColors c = theme_colors(name);
        EXPECT_EQ(c.hovered, c.open) << name;
    }
}
