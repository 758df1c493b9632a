// The navigation toolbar and the view menus drawn by the whole frame pass in the headless GUI
// harness: its place, its buttons, its two popups and the view cube's menu.
#include "tests/ui/shell_fixture.h"

#include "i18n/translate.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

constexpr int glfw_key_escape = 256;  // GLFW_KEY_ESCAPE

struct NavShell : Shell {
    NavShell() {
        for (int i = 0; i < 3; ++i) frame();  // the top bar takes its height over the first frames
    }
    bool click(std::string_view label) {
        return harness.click(label, [&] { draw(); });
    }
    bool shown(std::string_view label) const { return harness.find_item(label) != nullptr; }
};

} // namespace

TEST(NavigationToolbar, SitsAtTheViewportsLowerRightAndItsButtonsAct) {
    NavShell shell;
    const gui::ItemRecord* orbit = shell.harness.find_item("##nav_orbit");
    ASSERT_NE(orbit, nullptr);
    EXPECT_FLOAT_EQ(orbit->min.x, shell.handles.viewport.right - 374 + 4);
    EXPECT_FLOAT_EQ(orbit->min.y, shell.handles.viewport.bottom - 46 + 2);
    EXPECT_FLOAT_EQ(orbit->max.x - orbit->min.x, 32.0f);
    const gui::ItemRecord* grid = shell.harness.find_item("##nav_grid");
    ASSERT_NE(grid, nullptr);
    // Seven buttons 1 point apart, the 9-point divider, the view style button, then the grid's.
    EXPECT_FLOAT_EQ(grid->min.x, orbit->min.x + 7 * 33 + 10 + 41);
    EXPECT_FLOAT_EQ(grid->max.x - grid->min.x, 40.0f);

    shell.state.pick_mode = PickMode::Point;
    ASSERT_TRUE(shell.click("##nav_pan"));
    EXPECT_EQ(shell.state.pick_mode, PickMode::Orbit);
    EXPECT_EQ(shell.state.nav_drag_mode, 1);

    shell.state.camera_distance = 100.0f;
    ASSERT_TRUE(shell.click("##nav_zoom_in"));
    EXPECT_FLOAT_EQ(shell.state.camera_distance, 80.0f);
    ASSERT_TRUE(shell.click("##nav_zoom_out"));
    EXPECT_FLOAT_EQ(shell.state.camera_distance, 100.0f);

    shell.state.camera_pan = {1, 2, 3};
    ASSERT_TRUE(shell.click("##nav_fit"));
    EXPECT_EQ(shell.state.camera_pan, (Vec3{0, 0, 0}));

    ASSERT_TRUE(shell.click("##nav_look_at"));  // nothing to look at
    EXPECT_FALSE(shell.state.camera_transition);
    ASSERT_FALSE(shell.state.log.empty());
    EXPECT_EQ(shell.state.log.back().level, LogLevel::Warning);
}

TEST(NavigationToolbar, PopupsOpenCloseAndKeepTheirRows) {
    NavShell shell;
    const std::string wire = ui_label("Tel kafes", "render_mode_5");
    const std::string grid_off = ui_label("Kapalı", "grid_off");
    EXPECT_FALSE(shell.shown(wire));
    ASSERT_TRUE(shell.click("##nav_view_style"));
    shell.frame();
    ASSERT_TRUE(shell.shown(wire));
    // It opens above its button from its first frame on; the button sits near the window's right
    // end, so the popup ends at the button's right edge instead of starting at its left one.
    const gui::ItemRecord* row = shell.harness.find_item(wire);
    const gui::ItemRecord* button = shell.harness.find_item("##nav_view_style");
    EXPECT_LT(row->max.y, button->min.y);
    EXPECT_GE(row->min.x, 0.0f);
    EXPECT_LE(row->max.x, button->max.x);
    EXPECT_LT(row->min.x, button->min.x);

    shell.handles.mesh_key_mode = 2;
    shell.handles.mesh_key_triangles = 50;
    ASSERT_TRUE(shell.click(wire));
    EXPECT_EQ(shell.state.render_mode, 5);
    EXPECT_EQ(shell.handles.mesh_key_mode, 255);
    EXPECT_EQ(shell.handles.mesh_key_triangles, 0u);
    shell.frame();
    EXPECT_TRUE(shell.shown(wire));  // a row click keeps the popup open

    // One click on the grid button while the style popup is open switches to the grid popup.
    ASSERT_TRUE(shell.click("##nav_grid"));
    shell.frame();
    EXPECT_TRUE(shell.shown(grid_off));
    EXPECT_FALSE(shell.shown(wire));
    // And one click back.
    ASSERT_TRUE(shell.click("##nav_view_style"));
    shell.frame();
    EXPECT_TRUE(shell.shown(wire));
    EXPECT_FALSE(shell.shown(grid_off));
}

TEST(NavigationToolbar, TheGridSwitchReadsAsASwitchInEnglishAndGerman) {
    NavShell shell;
    for (const auto& [language, on, off] : {std::tuple{"en", "On", "Off"}, std::tuple{"de", "Ein", "Aus"}}) {
        shell.state.language = language;  // the frame pass takes the language from the state
        for (int i = 0; i < 3; ++i) shell.frame();  // the top bar takes its new height, the toolbar its place
        ASSERT_TRUE(shell.click("##nav_grid"));
        shell.frame();
        EXPECT_TRUE(shell.shown(std::string(on) + "###grid_on")) << language;
        EXPECT_TRUE(shell.shown(std::string(off) + "###edges_off")) << language;
        ASSERT_TRUE(shell.click("##nav_grid"));
        shell.frame();
    }
    // The light theme keeps its own name.
    set_language("en");
    EXPECT_EQ(tr("Açık"), "Light");
    shell.state.language = "tr";
    set_language("tr");
}

TEST(ViewMenu, TheCubesContextMenuClosesAfterItsCommandsThePopupStays) {
    NavShell shell;
    shell.state.camera_yaw = 30.0f;
    shell.state.camera_pitch = 12.0f;
    const std::string store = ui_label("Mevcut görünümü ana görünüm yap", "menu_store_home");
    const std::string reset = ui_label("Ana görünümü sıfırla", "menu_reset_home");

    ASSERT_TRUE(shell.harness.click("##view_cube", [&] { shell.draw(); }, ImGuiMouseButton_Right));
    shell.frame();
    ASSERT_TRUE(shell.shown(store));
    ASSERT_TRUE(shell.click(store));
    EXPECT_EQ(shell.state.home_view, std::make_pair(30.0f, 12.0f));
    EXPECT_EQ(shell.state.log.back().text, "Ana görünüm olarak kaydedildi.");
    shell.frame();
    EXPECT_FALSE(shell.shown(store));

}
