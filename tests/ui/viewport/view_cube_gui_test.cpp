// The view cube drawn by the whole frame pass in the headless GUI harness: its place, clicks on the
// cube's cells, the step arrows, the house button, dragging, and the options popup.
#include "tests/ui/shell_fixture.h"

#include "platform/gui/item_log.h"
#include "ui/viewport/view_cube.h"
#include "ui/viewport/view_cube_geometry.h"

#include <gtest/gtest.h>

namespace {

constexpr int glfw_key_escape = 256;  // GLFW_KEY_ESCAPE

// The top bar takes its height over the first frames, and the cube's place with it.
struct CubeShell : Shell {
    void settle() { for (int i = 0; i < 3; ++i) frame(); }
};

// Where a cube-space point lies on the screen in the cube drawn last frame.
ImVec2 cube_point(const Shell& shell, Vec3 p) {
    const gui::ItemRecord* cube = shell.harness.find_item("##view_cube");
    EXPECT_NE(cube, nullptr);
    if (!cube) return {};
    const CubeViewBasis view = cube_view_basis(shell.state.camera_yaw, shell.state.camera_pitch);
    const CubeScreenPoint at = cube_to_screen(view, {cube->centre().x, cube->centre().y}, 0.3f * 96.0f, p);
    return {at.x, at.y};
}

void expect_turn_to(const AppStateRes& state, float yaw, float pitch) {
    ASSERT_TRUE(state.camera_transition);
    EXPECT_NEAR(state.camera_transition->to_yaw, yaw, 1e-3);
    EXPECT_NEAR(state.camera_transition->to_pitch, pitch, 1e-3);
}

} // namespace

TEST(ViewCube, SitsInTheViewportsTopRightCorner) {
    CubeShell shell;
    shell.frame();
    const gui::ItemRecord* cube = shell.harness.find_item("##view_cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_FLOAT_EQ(cube->max.x - cube->min.x, 148.0f);
    EXPECT_FLOAT_EQ(cube->max.x, shell.handles.viewport.right - 8.0f);
    EXPECT_FLOAT_EQ(cube->min.y, shell.handles.viewport.top + 6.0f);
    shell.state.view_cube_size = 120.0f;
    shell.frame();
    EXPECT_FLOAT_EQ(shell.harness.find_item("##view_cube")->max.x - shell.harness.find_item("##view_cube")->min.x, 172.0f);
}

TEST(ViewCube, ClicksTurnToTheCellAndTheShortWayRound) {
    CubeShell shell;
    shell.state.camera_yaw = -45.0f;
    shell.state.camera_pitch = 22.0f;
    shell.settle();
    const auto draw = [&] { shell.draw(); };
    shell.harness.click_at(cube_point(shell, {0, 0, 1}), draw);  // the middle of "ÜST"
    expect_turn_to(shell.state, -90.0f, 89.9f);

    shell.state.camera_transition.reset();
    shell.harness.click_at(cube_point(shell, {0.85f, -1, 0.85f}), draw);  // top right corner of "ÖN"
    expect_turn_to(shell.state, -45.0f, 35.2644f);

    // From yaw −170 "SOL" (yaw 180) lies 10° back, not 350° on.
    shell.state.camera_yaw = -170.0f;
    shell.state.camera_pitch = 0.0f;
    shell.state.camera_transition.reset();
    shell.frame();
    shell.harness.click_at(cube_point(shell, {-1, 0, 0}), draw);
    expect_turn_to(shell.state, -180.0f, 0.0f);
}

TEST(ViewCube, ArrowsStepAnAxisViewAndTheHouseGoesHome) {
    CubeShell shell;
    shell.state.camera_yaw = -90.0f;
    shell.state.camera_pitch = 89.9f;
    shell.state.camera_pan = {3, 4, 5};
    const auto draw = [&] { shell.draw(); };
    shell.settle();
    shell.harness.move_mouse(cube_point(shell, {0, 0, 1}));
    shell.frame();
    ASSERT_TRUE(shell.harness.click("##cube_right", draw));
    expect_turn_to(shell.state, 0.0f, 0.0f);  // "SAĞ"
    shell.harness.move_mouse(cube_point(shell, {0, 0, 1}));
    shell.frame();
    ASSERT_TRUE(shell.harness.click("##cube_up", draw));
    expect_turn_to(shell.state, 90.0f, 0.0f);  // "ARKA"

    // Away from the cube, or in an oblique view, there are no arrows.
    shell.harness.move_mouse({600, 400});
    shell.frame();
    EXPECT_EQ(shell.harness.find_item("##cube_right"), nullptr);

    ASSERT_TRUE(shell.harness.click("##cube_home", draw));
    expect_turn_to(shell.state, -60.0f, 22.0f);
    EXPECT_EQ(shell.state.camera_pan, (Vec3{0, 0, 0}));
}

TEST(ViewCube, DraggingOrbitsTheCamera) {
    CubeShell shell;
    shell.state.camera_yaw = -45.0f;
    shell.state.camera_pitch = 22.0f;
    shell.settle();
    const ImVec2 start = cube_point(shell, {0, 0, 0});
    shell.harness.move_mouse(start);
    shell.frame();
    shell.harness.mouse_button(ImGuiMouseButton_Left, true);
    shell.frame();
    for (int i = 1; i <= 4; ++i) {
        shell.harness.move_mouse({start.x + 5.0f * static_cast<float>(i), start.y});
        shell.frame();
    }
    shell.harness.mouse_button(ImGuiMouseButton_Left, false);
    shell.frame();
    EXPECT_LT(shell.state.camera_yaw, -45.0f);  // dragging right turns the yaw down
    EXPECT_GE(shell.state.camera_yaw, -45.0f - 0.6f * 20.0f - 1e-3f);
    EXPECT_FALSE(shell.state.camera_transition);  // a drag is no click
}

TEST(ViewCube, OptionsButtonTogglesThePopupWithTheMenuRows) {
    gui::GuiTestHarness harness;
    AppStateRes state;
    const ViewMenuRows rows = [](AppStateRes&, bool) {
        ImGui::Selectable("Menü satırı");
        gui::note_item("Menü satırı");
    };
    const auto draw = [&] { draw_view_cube(state, 1280, 0, rows); };
    harness.frame(draw);
    ASSERT_TRUE(harness.click("##cube_options", draw));
    EXPECT_NE(harness.find_item("Menü satırı"), nullptr);
    ASSERT_TRUE(harness.click("##cube_options", draw));  // a second click closes it
    harness.frame(draw);
    EXPECT_EQ(harness.find_item("Menü satırı"), nullptr);
    ASSERT_TRUE(harness.click("##cube_options", draw));
    harness.frame(draw);
    EXPECT_NE(harness.find_item("Menü satırı"), nullptr);
    harness.tap_key(glfw_key_escape, draw);
    harness.frame(draw);
    EXPECT_EQ(harness.find_item("Menü satırı"), nullptr);
    // Without menu rows the cube has no options button.
    harness.frame([&] { draw_view_cube(state, 1280, 0, nullptr); });
    EXPECT_EQ(harness.find_item("##cube_options"), nullptr);
}

TEST(ViewCube, DimmedFacesAreDrawnWithThePremultipliedColour) {
    CubeShell shell;
    shell.state.camera_yaw = -90.0f;  // the front view: only "ÖN" is drawn, d = 1
    shell.state.camera_pitch = 0.0f;
    shell.settle();  // the pointer is nowhere near: dimmed by 0.8
    // Premultiplied (196, 196, 201, 204) is straight (245, 245, 251) at alpha 204.
    const auto has_vertex = [](ImU32 colour) {
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; data && l < data->CmdListsCount; ++l) {
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
                if (v.col == colour) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has_vertex(IM_COL32(245, 245, 251, 204)));
    EXPECT_FALSE(has_vertex(IM_COL32(196, 196, 201, 204)));
    // A size from a hand-edited settings file cannot make the cube fill the window.
    shell.state.view_cube_size = 5000.0f;
    shell.frame();
    const gui::ItemRecord* cube = shell.harness.find_item("##view_cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_FLOAT_EQ(cube->max.x - cube->min.x, 308.0f);
}
