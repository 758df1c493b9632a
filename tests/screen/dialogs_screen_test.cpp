// The measurement dialogs in the whole program under Xvfb: each window opened from its state over a
// loaded model, the ring window and the point editor driven by pointer and keyboard input through
// the GUI's own GLFW callbacks, and a screenshot of each when VX_DIALOGS_SHOT_DIR names a folder
// to keep them in.
#include "tests/screen/drilled_box_program.h"
#include "tests/screen/gui_driver.h"

#include "machine/control_conversion.h"
#include "platform/gui/gui_plugin.h"
#include "platform/gui/item_log.h"
#include "plan_ops/branch_wizard.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/point_editor.h"
#include "picking/pick_dispatch.h"
#include "platform/window/window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_internal.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The window as it stands, kept for a person to look at; nothing is drawn for it in a run that
// keeps no pictures.
void keep(Program& program, const char* name) {
    const char* dir = std::getenv("VX_DIALOGS_SHOT_DIR");
    if (dir == nullptr) return;
    program.frames(2);
    const render::Image shot = program.screenshot();
    EXPECT_EQ(shot.width, 1280u);
    (void)render::write_png(shot, fs::path(dir) / name);
}

// The item noted under `label` lies whole inside the 1280 × 800 window and inside the part of its
// own GUI window that is shown (no scrolling needed to reach it).
::testing::AssertionResult fully_shown(GuiDriver& gui, std::string_view label) {
    const gui::ItemRecord* item = gui.find(label);
    if (item == nullptr) return ::testing::AssertionFailure() << label << " not drawn";
    gui.context().make_current();
    const ImGuiWindow* window = ImGui::FindWindowByName(item->window.c_str());
    if (window == nullptr) return ::testing::AssertionFailure() << "no window " << item->window;
    const ImRect shown = window->InnerClipRect;
    const bool in_window = item->min.x >= shown.Min.x - 0.5f && item->min.y >= shown.Min.y - 0.5f &&
                           item->max.x <= shown.Max.x + 0.5f && item->max.y <= shown.Max.y + 0.5f;
    const bool on_screen = item->min.x >= 0.0f && item->min.y >= 0.0f && item->max.x <= 1280.0f && item->max.y <= 800.0f;
    if (in_window && on_screen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << label << " at (" << item->min.x << ", " << item->min.y << ") … (" << item->max.x
                                         << ", " << item->max.y << ") outside " << item->window << " (" << shown.Min.x
                                         << ", " << shown.Min.y << ") … (" << shown.Max.x << ", " << shown.Max.y << ")";
}

// Turns the wheel over the scrolled part of the window holding `label` until the item shows whole.
bool reveal(GuiDriver& gui, std::string_view label) {
    for (int i = 0; i < 30; ++i) {
        const gui::ItemRecord* item = gui.find(label);
        if (item == nullptr) return false;
        gui.context().make_current();
        const ImGuiWindow* window = ImGui::FindWindowByName(item->window.c_str());
        if (window == nullptr) return false;
        const ImRect shown = window->InnerClipRect;
        if (item->min.y >= shown.Min.y && item->max.y <= shown.Max.y) return true;
        glfwSetCursorPos(gui.window(), (shown.Min.x + shown.Max.x) * 0.5, (shown.Min.y + shown.Max.y) * 0.5);
        gui.frames(2);
        gui.context().make_current();
        ImGui_ImplGlfw_ScrollCallback(gui.window(), 0.0, item->max.y > shown.Max.y ? -1.0 : 1.0);
        gui.frames(2);
    }
    return false;
}

// The drilled box (40 × 30 × 20, a Ø10 through hole along z at (20, 15)) open in the program, with a
// Fanuc machine and one measuring branch.
struct BoxProgram : DrilledBoxProgram {
    BoxProgram() : DrilledBoxProgram("vx_dialogs_screen_test", SceneLook::Plain) {
        AppStateRes& state = program->state();
        state.machines = {machine_for_control("fanuc")};
        state.active_machine = 0;
        PointGroup branch;
        branch.id = 1;
        branch.name = "Üst";
        state.groups = {branch};
        state.active_group = 1;
    }
};

} // namespace

TEST(DialogsScreen, RingWindowOverTheHoleCreatesTheRingOnConfirm) {
    BoxProgram box;
    Program& program = *box.program;
    AppStateRes& state = program.state();
    state.pick_mode = PickMode::CircleInner;
    state.ring_is_inner = true;
    state.circle_picks = {{25, 15, 10}, {20, 20, 10}, {15, 15, 10}};
    state.circle_pick_normals = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    state.show_ring_window = true;
    GuiDriver gui(program);
    gui.frames(3);
    ASSERT_TRUE(reveal(gui, "Ağızdan"));
    ASSERT_TRUE(gui.click("Ağızdan"));  // "Ağızdan": 5 mm below the hole's mouth at z 20
    ASSERT_EQ(state.ring_depth_from_edge, std::optional<float>(5.0f));
    keep(program, "dialogs_ring.png");
    // The settings scroll; the confirm row and the close button stay in view at the default size.
    EXPECT_TRUE(fully_shown(gui, "Onayla"));
    EXPECT_TRUE(fully_shown(gui, "× Kapat"));
    gui.wheel_over("ring_point_count", -20.0);
    keep(program, "dialogs_ring_scrolled.png");
    EXPECT_TRUE(fully_shown(gui, "Onayla"));
    ASSERT_TRUE(gui.click("Onayla"));
    ASSERT_EQ(state.circles.size(), 1u);
    EXPECT_NEAR(state.circles[0].radius, 5.0f, 0.01f);
    EXPECT_NEAR(state.circles[0].center[2], 15.0f, 1e-3f);
    EXPECT_EQ(state.points.size(), 4u);
    EXPECT_FALSE(state.show_ring_window);
    keep(program, "dialogs_ring_created.png");
}

TEST(DialogsScreen, PointEditorAppliesATypedPositionAndCtrlZInsideOneSlowFrameUndoesIt) {
    BoxProgram box;
    Program& program = *box.program;
    AppStateRes& state = program.state();
    state.points = {branch_point(1, {8, 8, 20}, {0, 0, 1}, "-Z")};
    state.next_id = 2;
    open_point_editor(state, 0);
    GuiDriver gui(program);
    gui.frames(3);
    keep(program, "dialogs_point_editor.png");
    ASSERT_TRUE(gui.click("edit_pos_0"));
    gui.retype("12.5");
    EXPECT_EQ(state.edit_x_text, "12.5");
    ASSERT_TRUE(gui.click("Uygula"));
    EXPECT_FLOAT_EQ(state.points[0].pos.x, 12.5f);
    EXPECT_FALSE(state.editing_point_id.has_value());
    EXPECT_EQ(state.undo_stack.size(), 1u);

    // Ctrl+Z typed while the program was busy with one long frame: the window system reports the
    // four transitions together, and the undo must still happen, once.
    state.undo_stack.insert(state.undo_stack.begin(), state.undo_stack.front());  // a second undo would show
    bool slow = true;
    program.app.add_system(ecs::Stage::Update, "slow_frame", [&slow](ecs::SystemContext&) {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    gui.frames(1);
    gui.key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS);
    gui.key(GLFW_KEY_Z, GLFW_PRESS);
    gui.key(GLFW_KEY_Z, GLFW_RELEASE);
    gui.key(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE);
    gui.frames(3);
    slow = false;
    gui.frames(2);
    EXPECT_FLOAT_EQ(state.points[0].pos.x, 8.0f);
    EXPECT_EQ(state.undo_stack.size(), 1u);  // undone once, not twice
    EXPECT_EQ(state.redo_stack.size(), 1u);
}

TEST(DialogsScreen, ToolWindowsOpenFromTheirState) {
    BoxProgram box;
    Program& program = *box.program;
    AppStateRes& state = program.state();
    GuiDriver gui(program);

    state.pick_mode = PickMode::Width;
    state.width_is_inner = false;
    state.width_clicks = {{0, 15, 10}, {40, 15, 12}};
    state.width_normals = {{-1, 0, 0}, {1, 0, 0}};
    state.show_width_window = true;
    EXPECT_TRUE(fully_shown(gui, "Onayla"));
    EXPECT_TRUE(fully_shown(gui, "× Kapat"));
    keep(program, "dialogs_width.png");
    ASSERT_TRUE(gui.click("× Kapat"));
    EXPECT_FALSE(state.show_width_window);

    state.pick_mode = PickMode::Line;
    state.line_picks = {{5, 5, 20}, {35, 25, 20}};
    state.line_normals = {{0, 0, 1}, {0, 0, 1}};
    state.show_line_window = true;
    EXPECT_TRUE(fully_shown(gui, "Onayla"));
    keep(program, "dialogs_line.png");
    ASSERT_TRUE(gui.click("× Kapat"));
    EXPECT_FALSE(state.show_line_window);

    state.pick_mode = PickMode::Distance;
    state.distance_points = {{0, 10, 10}, {40, 20, 15}};
    state.distance_normals = {{-1, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(fully_shown(gui, "Mesafe dalı oluştur (2 gerçek dokunuş)"));
    keep(program, "dialogs_distance.png");
    ASSERT_TRUE(gui.click("× Kapat"));
    EXPECT_EQ(state.pick_mode, PickMode::Orbit);

    state.groups[0].tol_alarm = true;
    state.editing_branch = 1;
    ASSERT_NE(gui.find("tol_lower"), nullptr);
    keep(program, "dialogs_branch_tolerance.png");
    ASSERT_TRUE(gui.click("× Kapat"));
    EXPECT_FALSE(state.editing_branch.has_value());

    // In English the ring window shows its translated texts, its controls clear of the longer labels.
    state.language = "en";
    state.ring_is_inner = false;
    state.circle_picks = {{25, 15, 10}, {20, 20, 10}, {15, 15, 10}};
    state.circle_pick_normals = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    state.show_ring_window = true;
    ASSERT_NE(gui.find("Fix the type » Hole (Inner)"), nullptr);  // picked a hole, pin chosen
    EXPECT_TRUE(fully_shown(gui, "Onayla"));
    keep(program, "dialogs_ring_en.png");
}

TEST(DialogsScreen, BranchWizardShowsFrameAndWorkOffsetChoices) {
    BoxProgram box;
    Program& program = *box.program;
    AppStateRes& state = program.state();
    GuiDriver gui(program);

    ASSERT_TRUE(open_new_branch_window(state));
    choose_axis_mode(state, "5");
    state.new_branch_frame = PickFrame{{20, 15, 20}, {0, 0, 1}};
    ASSERT_NE(gui.find("G68.2 TWP (3+2)"), nullptr);
    keep(program, "wizard_five_axes.png");

    ASSERT_TRUE(gui.click("WCS Belirleme"));
    EXPECT_EQ(state.new_branch_purpose, "wcs");
    EXPECT_FALSE(state.new_branch_frame);
    gui.wheel_over("WCS Belirleme", -10);
    ASSERT_NE(gui.find("G54.1 P"), nullptr);
    keep(program, "wizard_work_offset.png");
    // The explanations wrap at the window's width in the longer translations too.
    for (const auto& [language, card] : {std::pair{"en", "Set WCS"}, std::pair{"de", "WCS bestimmen"}}) {
        state.language = language;
        program.frames(2);
        gui.wheel_over(card, -10);
        keep(program, (std::string("wizard_work_offset_") + language + ".png").c_str());
    }
    state.language = "tr";
    program.frames(2);
    ASSERT_TRUE(gui.click("Onayla"));
    ASSERT_EQ(state.groups.size(), 2u);
    EXPECT_EQ(state.groups[1].purpose, "wcs");
}

TEST(DialogsScreen, BranchSettingsFeatureWizardAndAHelpPicture) {
    BoxProgram box;
    Program& program = *box.program;
    AppStateRes& state = program.state();
    const Vec3 at[] = {{5, 5, 20}, {35, 5, 20}, {35, 25, 20}, {5, 25, 18}};
    std::uint64_t id = 1;
    for (const Vec3& p : at) {
        ProbePoint point;
        point.id = id++;
        point.pos = {p.x, p.y, p.z};
        point.normal = {0, 0, 1};
        point.branch_id = 1;
        state.points.push_back(point);
    }
    state.next_id = id;
    open_branch_settings(state, 1);
    GuiDriver gui(program);
    gui.frames(3);
    ASSERT_NE(gui.find("branch_common_z_apply"), nullptr);
    keep(program, "dialogs_branch_settings.png");
    state.branch_common_z = 20.0f;
    ASSERT_TRUE(reveal(gui, "branch_common_z_apply"));
    ASSERT_TRUE(gui.click("branch_common_z_apply"));
    EXPECT_FLOAT_EQ(state.points[3].pos.z, 20.0f);
    ASSERT_TRUE(gui.click("× Kapat"));

    // OTO-TANI on the hole's wall, looking out from its axis.
    state.pick_mode = PickMode::AutoDetect;
    (void)dispatch_pick_click(state, {{20, 15, 10}, {1, 0, 0}}, {{20, 15, 100}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(state.feature_wizard_open);
    ASSERT_TRUE(gui.click("Delik (İç)"));
    keep(program, "dialogs_feature_wizard.png");
    ASSERT_TRUE(gui.click("Onayla"));
    ASSERT_EQ(state.cylinders.size(), 1u);
    EXPECT_TRUE(state.cylinders[0].is_inner);

    // The help picture of the ring window's safe-Z pass, under the pointer.
    state.pick_mode = PickMode::CircleInner;
    state.ring_is_inner = true;
    state.circle_picks = {{25, 15, 10}, {20, 20, 10}, {15, 15, 10}};
    state.circle_pick_normals = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    state.show_ring_window = true;
    gui.wheel_over("ring_point_count", -20.0);
    const gui::ItemRecord* safe_z = gui.find("Her Noktada Güvenli Z");
    ASSERT_NE(safe_z, nullptr);
    glfwSetCursorPos(gui.window(), safe_z->centre().x, safe_z->centre().y);
    gui.frames(4);
    ASSERT_TRUE(program.app.world().resource<gui::GuiState>().context->textures().find("help_safe_z"));
    keep(program, "dialogs_help_picture.png");
}

