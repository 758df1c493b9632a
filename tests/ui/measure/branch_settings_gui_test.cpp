// The branch settings window and the feature wizard in the frame pass, headless: opened the way the
// program opens them (the tree's "Dal ayarları" request, an OTO-TANI click on the model), driven by
// clicks, checked in the plan and its undo stack afterwards.
#include "tests/ui/scroll_into_view.h"
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "codegen/wcs_section.h"
#include "machine/control_conversion.h"
#include "picking/pick_dispatch.h"
#include "plan/derived_data.h"
#include "plan/new_points.h"
#include "plan_ops/plan_items.h"
#include "tests/codegen/reach_parts.h"
#include "tests/feature_fit/test_surfaces.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/plan_ops/ring_models.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plan_fixtures;

namespace {

struct Windows : Shell {
    std::function<void()> draw_fn = [this] { draw(); };
    bool click(std::string_view label) {
        frame();
        return click_in_view(harness, label, draw_fn);
    }
    bool shown(std::string_view window) const { return harness.find_window(ui_text(window)).has_value(); }
    // Drags the field right by `dx` points with the left button, over several frames.
    void drag(std::string_view label, float dx) {
        frame();
        ASSERT_TRUE(scroll_into_view(harness, label, draw_fn)) << label;
        const gui::ItemRecord* it = harness.find_item(label);
        ASSERT_NE(it, nullptr) << label;
        const ImVec2 at = it->centre();
        harness.move_mouse(at);
        frame();
        harness.mouse_button(ImGuiMouseButton_Left, true);
        for (int i = 0; i <= 4; ++i) {
            harness.move_mouse({at.x + dx * static_cast<float>(i) / 4.0f, at.y});
            frame();
        }
        harness.mouse_button(ImGuiMouseButton_Left, false);
        frame();
    }
};

}  // namespace

TEST(BranchSettingsGui, EveryApplyIsOneUndoStep) {
    Windows w;
    AppStateRes& s = w.state;
    s.groups = {branch(1, "measure", "Dal 1")};
    s.points = {in_branch(point(1, {0, 20, 0}), 1), in_branch(point(2, {0, 0, 1}), 1), in_branch(point(3, {10, 0, 2}), 1)};
    open_branch_settings(s, 1);
    w.frame();
    w.frame();
    ASSERT_TRUE(w.shown("✏ Dal Düzenle — Dal 1"));

    s.branch_common_z = 5.0f;
    ASSERT_TRUE(w.click("branch_common_z_apply"));
    for (const ProbePoint& p : s.points) EXPECT_EQ(p.pos.z, 5.0f);
    EXPECT_EQ(s.undo_stack.size(), 1u);

    s.branch_distance_text = "3.5";
    ASSERT_TRUE(w.click("branch_distance_apply"));
    for (const ProbePoint& p : s.points) EXPECT_EQ(p.approach_dist, 3.5f);
    EXPECT_EQ(s.undo_stack.size(), 2u);

    s.branch_distance_text = "3,5";  // a decimal comma is not a number here
    ASSERT_TRUE(w.click("branch_distance_apply"));
    EXPECT_EQ(s.undo_stack.size(), 2u);
    ASSERT_FALSE(s.log.empty());
    EXPECT_EQ(s.log.back().level, LogLevel::Error);

    ASSERT_TRUE(w.click("branch_dir_1"));
    for (const ProbePoint& p : s.points) EXPECT_EQ(p.dir_mode, "-Z");
    EXPECT_EQ(s.undo_stack.size(), 3u);

    // Rows across Y: (0, 0) and (10, 0) first, then (0, 20).
    ASSERT_TRUE(w.click(ui_text("X zigzag")));
    EXPECT_EQ(s.points[0].id, 2u);
    EXPECT_EQ(s.points[1].id, 3u);
    EXPECT_EQ(s.points[2].id, 1u);
    EXPECT_EQ(s.undo_stack.size(), 4u);
    EXPECT_EQ(w.handles.points_key_count, ~std::uint64_t{0});

    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.points[0].id, 1u);
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.points[0].dir_mode, "normal");

    EXPECT_TRUE(in_view(w.harness, "× Kapat", w.draw_fn));
    ASSERT_TRUE(w.click("× Kapat"));
    EXPECT_FALSE(s.editing_branch);
}

TEST(BranchSettingsGui, CommonZKeepsEveryWallPointOnItsOwnWall) {
    // A slot 8 wide with a width's two wall points, and a single point picked on the wall of a
    // Ø8 hole: each must slide along its own wall, never onto the one opposite.
    Windows w;
    AppStateRes& s = w.state;
    s.mesh = load_reach_part(ReachPart::Slot);  // slot y 16..24, floor z 15, top z 25
    s.groups = {branch(1, "measure", "Kanal")};
    WidthFeature width;
    width.id = 40;
    width.name = "Width 1";
    width.axis = U'Y';
    s.widths = {width};
    ProbePoint near_wall = in_branch(point(1, {30, 16, 22}, {0, 1, 0}), 1);
    ProbePoint far_wall = in_branch(point(2, {30, 24, 22}, {0, -1, 0}), 1);
    near_wall.feature_id = 40;
    far_wall.feature_id = 40;
    s.points = {near_wall, far_wall};
    open_branch_settings(s, 1);
    w.frame();
    w.frame();
    s.branch_common_z = 18.0f;
    ASSERT_TRUE(w.click("branch_common_z_apply"));
    ASSERT_FALSE(s.log.empty());
    ASSERT_FALSE(s.log.empty());
    EXPECT_EQ(s.log.back().level, LogLevel::Success) << s.log.back().text;
    expect_vec_near(to_vec3(s.points[0].pos), {30, 16, 18}, 1e-3f);
    expect_vec_near(to_vec3(s.points[0].normal), {0, 1, 0});
    expect_vec_near(to_vec3(s.points[1].pos), {30, 24, 18}, 1e-3f);
    expect_vec_near(to_vec3(s.points[1].normal), {0, -1, 0});

    // Below the slot's floor there is no wall of the slot: the points are named and left, and the
    // refused step leaves the undo and redo history as it was.
    ASSERT_TRUE(undo(s));
    ASSERT_EQ(s.redo_stack.size(), 1u);
    const std::vector<SavedProject> undo_before = s.undo_stack;
    const std::vector<SavedProject> redo_before = s.redo_stack;
    s.branch_common_z = 10.0f;
    ASSERT_TRUE(w.click("branch_common_z_apply"));
    EXPECT_EQ(s.undo_stack, undo_before);
    EXPECT_EQ(s.redo_stack, redo_before);
    ASSERT_FALSE(s.log.empty());
    EXPECT_EQ(s.log.back().level, LogLevel::Warning);
    EXPECT_NE(s.log.back().text.find("#1, #2"), std::string::npos) << s.log.back().text;
}

TEST(BranchSettingsGui, CommonZMovesAHoleWallPointAlongItsOwnWall) {
    Windows w;
    AppStateRes& s = w.state;
    s.mesh = ring_models::hole_block(4.0f, 30.0f, false);  // Ø8 blind hole 30 deep below z = 0
    s.groups = {branch(1, "measure", "Delik")};
    s.points = {in_branch(point(1, {-4, 0, -10}, {1, 0, 0}), 1)};
    open_branch_settings(s, 1);
    w.frame();
    w.frame();
    s.branch_common_z = -20.0f;
    ASSERT_TRUE(w.click("branch_common_z_apply"));
    ASSERT_FALSE(s.log.empty());
    ASSERT_FALSE(s.log.empty());
    EXPECT_EQ(s.log.back().level, LogLevel::Success) << s.log.back().text;
    expect_vec_near(to_vec3(s.points[0].pos), {-4, 0, -20}, 0.02f);
    EXPECT_GT(s.points[0].normal.x, 0.99f);  // still facing into the hole, from its own side
    EXPECT_EQ(s.undo_stack.size(), 1u);
}

TEST(BranchSettingsGui, ABranchWithoutPointsOffersNoEdits) {
    Windows w;
    w.state.groups = {branch(1, "wcs", "Dal 1")};
    open_branch_settings(w.state, 1);
    w.frame();
    w.frame();
    ASSERT_TRUE(w.shown("✏ Dal Düzenle — Dal 1"));
    EXPECT_EQ(w.harness.find_item("branch_common_z_apply"), nullptr);
    EXPECT_EQ(w.harness.find_item(ui_text("TOLERANS ALARMI")), nullptr);
    // The branch is deleted while the window is open: it closes.
    w.state.groups.clear();
    w.frame();
    EXPECT_FALSE(w.state.editing_branch);
}

TEST(FeatureWizardGui, AnOtoTaniClickOpensTheWizardAndConfirmCreatesThePoints) {
    using namespace test_surfaces;
    struct Case {
        const char* name;
        std::function<Vec3(float, float)> surface;
        CursorRay ray;
        std::size_t planes, cylinders, spheres;
    };
    const Case cases[] = {
        {"plane", plane_surface({-50, -50, 0}, {1, 0, 0}, {0, 1, 0}, 100, 100), {{0, 0, 100}, {0, 0, -1}}, 1, 0, 0},
        {"cylinder", cylinder_surface({0, 0, 0}, {0, 0, 1}, 10.0f, 30.0f, 0.0f, 2.0f * pi), {{60, 0, 15}, {-1, 0, 0}}, 0, 1, 0},
        {"sphere", sphere_surface({0, 0, 0}, 10.0f, {0, 0, 1}, 1.4f), {{0.5f, 0.3f, 100}, {0, 0, -1}}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Windows w;
        AppStateRes& s = w.state;
        LoadedMesh mesh;
        add_grid(mesh, 40, 60, c.surface);
        finish_mesh(mesh);
        s.mesh = std::move(mesh);
        s.groups = {branch(1, "measure", "Dal 1")};
        s.active_group = 1;
        s.next_feature_id = 2;
        s.pick_mode = PickMode::AutoDetect;
        (void)dispatch_pick_click(s, c.ray, {c.ray.origin, {1, 0, 0}, {0, 1, 0}});
        ASSERT_TRUE(s.feature_wizard_open) << (s.log.empty() ? "" : s.log.back().text);
        w.frame();
        w.frame();
        ASSERT_TRUE(w.shown("🔎 Özellik Sihirbazı"));
        // A dragged distance is one undo step and reaches the program.
        const float approach = s.params.approach;
        s.params_changed = false;
        w.drag("wizard_approach", 40.0f);
        EXPECT_GT(s.params.approach, approach);
        EXPECT_TRUE(s.params_changed);
        ASSERT_EQ(s.undo_stack.size(), 1u);
        ASSERT_TRUE(undo(s));
        EXPECT_EQ(s.params.approach, approach);
        ASSERT_TRUE(w.click(ui_text("Onayla")));
        EXPECT_FALSE(s.feature_wizard_open);
        EXPECT_EQ(s.planes.size(), c.planes);
        EXPECT_EQ(s.cylinders.size(), c.cylinders);
        EXPECT_EQ(s.spheres.size(), c.spheres);
        EXPECT_GE(s.points.size(), 3u);
        for (const ProbePoint& p : s.points) EXPECT_EQ(p.branch_id, 1u);
        EXPECT_EQ(s.undo_stack.size(), 1u);
        w.frame();
        EXPECT_FALSE(w.shown("🔎 Özellik Sihirbazı"));
    }
}

TEST(BranchSettingsGui, AWorkOffsetBranchShowsAndChoosesItsRegisterAndAxes) {
    Windows w;
    AppStateRes& s = w.state;
    PointGroup zero = branch(1, "wcs", "Sıfır");
    zero.wcs_axes_auto = true;
    s.groups = {zero};
    open_branch_settings(s, 1);
    w.frame();
    w.frame();
    // Before any touch: the register and what decides the axes.
    EXPECT_NE(w.harness.find_item(ui_text("Yazılacak:") + " G54 ← —"), nullptr);
    EXPECT_NE(w.harness.find_item(ui_text("Ölçüm yok: eksenler ilk dokunuşlardan belirlenir.")), nullptr);

    ASSERT_TRUE(w.click("G56"));
    EXPECT_EQ(s.groups[0].wcs_register, "G56");
    EXPECT_EQ(s.undo_stack.size(), 1u);

    // One touch on the top face: the derived axes are Z alone, and that is what the window says.
    s.points = {in_branch(point(1, {5, 5, 30}, {0, 0, 1}, "-Z"), 1)};
    refresh_derived_plan_data(s, {});
    w.frame();
    EXPECT_EQ(s.groups[0].wcs_axes, "Z");
    EXPECT_NE(w.harness.find_item(ui_text("Yazılacak:") + " G56 ← Z"), nullptr);

    // Chosen axes stay through a refresh; an axis no touch measures is named, not written.
    ASSERT_TRUE(w.click("XZ"));
    EXPECT_EQ(s.groups[0].wcs_axes, "XZ");
    EXPECT_FALSE(s.groups[0].wcs_axes_auto);
    refresh_derived_plan_data(s, {});
    w.frame();
    EXPECT_EQ(s.groups[0].wcs_axes, "XZ");
    EXPECT_NE(w.harness.find_item(ui_text("Ölçülmeyen eksen yazılmaz:") + " X"), nullptr);

    ASSERT_TRUE(w.click(ui_text("Ölçülene göre")));
    EXPECT_TRUE(s.groups[0].wcs_axes_auto);
    EXPECT_EQ(s.groups[0].wcs_axes, "Z");
    EXPECT_EQ(s.undo_stack.size(), 3u);
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.groups[0].wcs_axes, "XZ");
}

TEST(FeatureWizardGui, TheFirstMeasurementOfAnEmptyWorkOffsetBranchIsTaken) {
    using namespace test_surfaces;
    Windows w;
    AppStateRes& s = w.state;
    LoadedMesh mesh;
    add_grid(mesh, 40, 60, cylinder_surface({0, 0, 0}, {0, 0, 1}, 10.0f, 30.0f, 0.0f, 2.0f * pi));
    finish_mesh(mesh);
    s.mesh = std::move(mesh);
    s.groups = {branch(1, "wcs", "Sıfır")};
    s.active_group = 1;
    s.next_feature_id = 2;
    s.pick_mode = PickMode::AutoDetect;
    const CursorRay ray{{60, 0, 15}, {-1, 0, 0}};
    (void)dispatch_pick_click(s, ray, {ray.origin, {1, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(s.feature_wizard_open) << (s.log.empty() ? "" : s.log.back().text);
    w.frame();
    w.frame();
    EXPECT_TRUE(in_view(w.harness, ui_text("Onayla"), w.draw_fn));  // at 1280 × 800, without scrolling
    ASSERT_TRUE(w.click(ui_text("Onayla")));
    ASSERT_EQ(s.cylinders.size(), 1u) << (s.log.empty() ? "" : s.log.back().text);
    EXPECT_GE(s.points.size(), 3u);
    for (const ProbePoint& p : s.points) EXPECT_EQ(p.branch_id, 1u);

    // A second measurement in the same branch adds nothing: a work offset comes from one measurement.
    const std::size_t points = s.points.size();
    (void)dispatch_pick_click(s, ray, {ray.origin, {1, 0, 0}, {0, 1, 0}});
    if (s.feature_wizard_open) {
        w.frame();
        w.frame();
        ASSERT_TRUE(w.click(ui_text("Onayla")));
    }
    EXPECT_EQ(s.points.size(), points);
}

TEST(BranchSettingsGui, AWorkOffsetBranchSaysHowItsRegisterIsMeasuredAndWrittenOrWhyNot) {
    Windows w;
    AppStateRes& s = w.state;
    s.machines = {machine_for_control("fanuc")};
    s.active_machine = 0;
    s.groups = {branch(1, "wcs", "Sıfır")};
    open_branch_settings(s, 1);
    w.frame();
    w.frame();
    EXPECT_NE(w.harness.find_item(ui_text("Kayıt seçilip dokunuşlar onda ölçülür; yazma kipi: düzelt (eski sıfır + sapma).")),
              nullptr);
    for (WcsRegisterConfig& reg : s.machines[0].wcs_registers) reg.write_mode = "set";
    w.frame();
    EXPECT_NE(w.harness.find_item(ui_text(
                  "Kayıt seçilip dokunuşlar onda ölçülür; yazma kipi: olduğu gibi yaz (kaydın kendi koordinatında).")),
              nullptr);
    // A register at addresses no G code selects: the window says generation will refuse it.
    s.machines[0].wcs_registers[0].x_addr = "#600";
    w.frame();
    EXPECT_NE(w.harness.find_item(ui_text(*wcs_selection_problem(s.machines[0], s.groups[0]))), nullptr);
}
