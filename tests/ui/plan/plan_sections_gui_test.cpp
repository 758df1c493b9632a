// The left panel's plan sections in the whole frame pass, headless: the selection card, the
// work-offset zero, the grid counts, the operations list with its tolerance checks and results
// import, and the distance calculation, each driven by clicks and drags.
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "machine/sample_machines.h"
#include "picking/pick_dispatch.h"
#include "plan/operation_sync.h"
#include "plan/plan_order.h"
#include "plan/plan_revision.h"
#include "tests/picking/picking_scene.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/plan_ops/ring_models.h"
#include "ui/shell/settings_actions.h"
#include "ui/shell/widgets.h"
#include "ui/viewport/status_hint.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace plan_fixtures;

namespace {

constexpr std::uint64_t kRebuild = ~std::uint64_t{0};

struct Panel : Shell {
    Panel() { harness.set_display_size({1600, 1600}); }
    std::function<void()> draw_fn = [this] { draw(); };
    bool click(std::string_view label) {
        frame();
        return harness.click(label, draw_fn);
    }
    const gui::ItemRecord* item(std::string_view label) const { return harness.find_item(label); }
    std::string shown(std::string_view label) const {
        const gui::ItemRecord* it = item(label);
        return it ? it->shown : "<none>";
    }
    // Drags the field right by `dx` points with the left button.
    void drag(std::string_view label, float dx) {
        frame();
        const gui::ItemRecord* it = item(label);
        ASSERT_NE(it, nullptr) << label;
        const ImVec2 at = it->centre();
        harness.move_mouse(at);
        frame();
        harness.mouse_button(ImGuiMouseButton_Left, true);
        frame();
        for (int i = 1; i <= 4; ++i) {
            harness.move_mouse({at.x + dx * static_cast<float>(i) / 4.0f, at.y});
            frame();
        }
        harness.mouse_button(ImGuiMouseButton_Left, false);
        frame();
        frame();
    }
};

// A measuring branch with two points and a hole ring of radius 5 whose points it measures.
void two_point_plan(AppStateRes& s) {
    s.groups = {branch(10, "measure", "Dal 1")};
    s.groups[0].report_enabled = true;
    s.groups[0].point_ids = {1, 2};
    s.active_group = 10;
    CircleFeature ring;
    ring.id = 11;
    ring.name = "Delik 1";
    ring.radius = 5.0f;
    ring.is_inner = true;
    ring.point_count = 2;
    ring.point_ids = {1, 2};
    s.circles = {ring};
    ProbePoint a = in_branch(point(1, {5, 0, 0}, {-1, 0, 0}), 10);
    ProbePoint b = in_branch(point(2, {-5, 0, 0}, {1, 0, 0}), 10);
    a.feature_id = b.feature_id = 11;
    s.points = {a, b};
    s.next_id = 3;
    s.next_feature_id = 12;
}

std::size_t index_of_kind(const AppStateRes& s, std::size_t kind) {
    for (std::size_t i = 0; i < s.operations.ops.size(); ++i) {
        if (s.operations.ops[i].kind.index() == kind) return i;
    }
    return s.operations.ops.size();
}

}  // namespace

TEST(SelectionCardGui, PointRingAndSurfaceCardsAndTheirButtons) {
    Panel p;
    two_point_plan(p.state);
    p.frame();
    EXPECT_EQ(p.shown("Seçim yok · ORBIT'te yüzeye tıkla"), ui_text("Seçim yok · ORBIT'te yüzeye tıkla"));

    p.state.selection = Selection{1, 11};
    p.frame();
    EXPECT_NE(p.item("Delik 1"), nullptr);
    EXPECT_NE(p.item("Ø 10.000 mm"), nullptr);
    EXPECT_NE(p.item("0° · 180°"), nullptr);
    EXPECT_EQ(p.item("sel_similar"), nullptr);  // a model without CAD faces offers no similar holes

    // A surface clicked in ORBIT waits behind the item card and shows once the item is deselected.
    p.state.selected_face = SurfaceInfo{{0, 1, 2}, "Düzlem", {0, 0, 1}};
    p.state.camera_yaw = 170.0f;
    ASSERT_TRUE(p.click("sel_clear"));
    EXPECT_FALSE(p.state.selection);
    p.frame();
    EXPECT_EQ(p.shown("Yüzey: Düzlem"), ui_text("Yüzey: Düzlem"));
    ASSERT_TRUE(p.click("surface_face"));
    ASSERT_TRUE(p.state.camera_transition);
    EXPECT_FLOAT_EQ(p.state.camera_transition->to_pitch, 89.9f);
    ASSERT_TRUE(p.click("surface_clear"));
    EXPECT_FALSE(p.state.selected_face);

    // A point: its card, then "🗑" deletes it as one undo step and drops the selection.
    p.state.selection = Selection{0, 2};
    p.frame();
    EXPECT_NE(p.item(ui_text("Nokta 2")), nullptr);
    EXPECT_NE(p.item("X-5.000 Y0.000 Z0.000"), nullptr);
    ASSERT_TRUE(p.click("sel_delete"));
    EXPECT_EQ(p.state.points.size(), 1u);
    EXPECT_FALSE(p.state.selection);
    EXPECT_EQ(p.state.undo_stack.size(), 1u);
    EXPECT_EQ(p.handles.points_key_count, kRebuild);

    // A branch that is not active offers "📌".
    p.state.active_group.reset();
    p.state.selection = Selection{6, 10};
    ASSERT_TRUE(p.click("sel_activate"));
    EXPECT_EQ(p.state.active_group, 10u);
    p.frame();
    EXPECT_EQ(p.item("sel_activate"), nullptr);
}

TEST(SelectionCardGui, ApplyToSimilarHolesIsOneUndoStep) {
    Panel p;
    using namespace ring_models;
    MeshBuilder b;
    for (const float x : {0.0f, 40.0f, 80.0f}) {
        axis_wall(b, {x, 0, -20}, {0, 0, 1}, 10.0f, 20.0f, b.add_face(cylinder_face({x, 0, -20}, 10.0f, {0, 0, 1})), true);
    }
    p.state.mesh = b.finish(true);
    p.state.groups = {branch(10, "measure", "Dal 1")};
    p.state.active_group = 10;
    CircleFeature c;
    c.id = 7;
    c.name = "Delik 1";
    c.center = {0, 0, -5};
    c.normal = {0, 0, 1};
    c.radius = 10.0f;
    c.is_inner = true;
    c.point_count = 4;
    p.state.circles = {c};
    p.state.next_feature_id = 8;
    p.state.next_id = 1;
    p.state.selection = Selection{1, 7};
    p.frame();
    ASSERT_NE(p.item("sel_similar"), nullptr);
    EXPECT_NE(p.item(ui_text("Benzerlere uygula (2)")), nullptr);
    const SavedProject before = capture_snapshot(p.state);
    ASSERT_TRUE(p.click("sel_similar"));
    ASSERT_EQ(p.state.circles.size(), 3u) << (p.state.log.empty() ? "" : p.state.log.back().text);
    EXPECT_EQ(p.state.points.size(), 8u);
    EXPECT_EQ(p.state.undo_stack.size(), 1u);
    ASSERT_TRUE(undo(p.state));
    EXPECT_EQ(capture_snapshot(p.state), before);

    // The count is searched again once another model is put in place.
    p.frame();
    ASSERT_NE(p.item("sel_similar"), nullptr);
    p.state.mesh = LoadedMesh{};
    p.state.model_load_count += 1;
    p.frame();
    EXPECT_EQ(p.item("sel_similar"), nullptr);
}

TEST(WcsZeroGui, ZeroByClickAndByTypedValuesWithRotation) {
    Panel p;
    p.state.points = {point(1, {10, 20, 30})};
    p.frame();
    ASSERT_TRUE(p.click("left_panel_advanced"));
    p.frame();
    EXPECT_EQ(p.shown("Tanımlı değil (model koordinatları)"), ui_text("Tanımlı değil (model koordinatları)"));
    EXPECT_EQ(p.item("wcs_clear"), nullptr);

    // By click: the button arms the pick, a click on the model sets the zero as one undo step.
    ASSERT_TRUE(p.click("wcs_pick"));
    EXPECT_TRUE(p.state.wcs_pick_armed);
    EXPECT_EQ(p.state.pick_mode, PickMode::Point);
    p.frame();
    EXPECT_NE(p.item(ui_text("Modele tıkla...")), nullptr);
    p.state.mesh = picking_scene::plate();  // its top at z 10
    (void)dispatch_pick_click(p.state, CursorRay{{10, 20, 200}, {0, 0, -1}}, picking_scene::camera_above(10, 20));
    EXPECT_TRUE(p.state.wcs_zero_set);
    EXPECT_EQ(p.state.wcs_origin, (Float3{10, 20, 10}));
    EXPECT_EQ(p.state.undo_stack.size(), 1u);
    p.frame();
    EXPECT_NE(p.item("Nokta 1: X0.000 Y0.000 Z20.000"), nullptr);
    EXPECT_NE(p.item("wcs_clear"), nullptr);

    // With rotation: dragging Rz turns the listed coordinates, one undo step for the drag.
    p.drag("wcs_rotation_2", 60.0f);
    EXPECT_GT(p.state.wcs_rz, 5.0f);
    EXPECT_EQ(p.state.undo_stack.size(), 2u);
    ASSERT_TRUE(p.click("wcs_rotation_reset"));
    EXPECT_EQ(p.state.wcs_rz, 0.0f);

    // "⟲" clears; "Elle gir" defines the zero at the model's origin, then the values are dragged.
    ASSERT_TRUE(p.click("wcs_clear"));
    EXPECT_FALSE(p.state.wcs_zero_set);
    ASSERT_TRUE(p.click("wcs_type"));
    EXPECT_TRUE(p.state.wcs_zero_set);
    EXPECT_EQ(p.state.wcs_origin, (Float3{0, 0, 0}));
    p.frame();
    EXPECT_NE(p.item("Nokta 1: X10.000 Y20.000 Z30.000"), nullptr);  // a zero at the model's origin
    p.drag("wcs_origin_0", 50.0f);
    EXPECT_GT(p.state.wcs_origin[0], 1.0f);

    // The approach direction of new points.
    ASSERT_TRUE(p.click("new_dir_4"));
    EXPECT_EQ(p.state.new_point_dir, 4u);
    p.frame();
    EXPECT_NE(p.item("⚠ Yaklaşım yönü sabit: +Y (Gelişmiş)"), nullptr);
}

TEST(GridCountsGui, ShownInGridModeWhereTheStatusHintPointsTo) {
    Panel p;
    p.state.mesh = LoadedMesh{};
    p.state.groups = {branch(10)};
    p.state.active_group = 10;
    p.frame();
    EXPECT_EQ(p.item("left_grid_n"), nullptr);
    p.state.pick_mode = PickMode::Grid;
    p.frame();
    ASSERT_NE(p.item("left_grid_n"), nullptr);
    ASSERT_NE(p.item("left_grid_m"), nullptr);
    EXPECT_EQ(p.item("left_grid_n")->window, "SidePanel");  // the left panel, as the hint says
    const std::optional<std::string> hint = status_hint_text(p.state, false);
    ASSERT_TRUE(hint);
    EXPECT_NE(hint->find("sol panel"), std::string::npos);
    p.drag("left_grid_n", 120.0f);
    EXPECT_GT(p.state.grid_columns, 5u);
    EXPECT_LE(p.state.grid_columns, 20u);
}

TEST(OperationsGui, TheSwitchShowsTheListThatGenerationFollows) {
    Panel p;
    two_point_plan(p.state);
    sync_operations(p.state);
    const std::size_t measure = index_of_kind(p.state, 0);
    ASSERT_LT(measure, p.state.operations.ops.size());
    p.frame();
    EXPECT_EQ(p.item("op_toggle_0"), nullptr);  // switch off: no list, the plan ignores it
    p.state.operations.ops[measure].enabled = false;
    EXPECT_EQ(build_plan_points(p.state).points.size(), 2u);

    choose_operations_panel(p.state, p.handles, true);
    p.frame();
    EXPECT_NE(p.item(ui_text(fmt::format("İŞLEM SIRASI — {} işlem", p.state.operations.ops.size()))), nullptr);
    // The switched-off measurement is visible and can be switched back on.
    EXPECT_EQ(build_plan_points(p.state).points.size(), 0u);
    ASSERT_TRUE(p.click(fmt::format("op_toggle_{}", measure)));
    EXPECT_TRUE(p.state.operations.ops[measure].enabled);
    EXPECT_EQ(build_plan_points(p.state).points.size(), 2u);
    EXPECT_EQ(p.handles.points_key_count, kRebuild);
}

TEST(OperationsGui, MoveSwitchToleranceAndResultsImport) {
    Panel p;
    two_point_plan(p.state);
    p.state.show_operations_panel = true;
    sync_operations(p.state);
    p.frame();
    const std::vector<Operation> start = p.state.operations.ops;
    ASSERT_GE(start.size(), 2u);
    EXPECT_FALSE(p.item("op_up_0") == nullptr);

    // "v" on a report that would then come after nothing it needs moves; moving it above its
    // measurement is refused and logged.
    const std::size_t report = index_of_kind(p.state, 2);
    ASSERT_LT(report, start.size());
    ASSERT_TRUE(p.click(fmt::format("op_up_{}", report)));
    EXPECT_EQ(p.state.operations.ops, start);
    EXPECT_EQ(p.state.log.back().text.rfind("Taşınamadı: ", 0), 0u);

    // "+ Tolerans" on the report: nominal 10 from the ring, limits 9.98 … 10.02.
    ASSERT_TRUE(p.click(fmt::format("op_add_tol_{}", report)));
    const std::size_t tol = report + 1;
    ASSERT_LT(tol, p.state.operations.ops.size());
    const auto& check = std::get<operation_kind::Tolerance>(p.state.operations.ops[tol].kind);
    EXPECT_FLOAT_EQ(check.nominal, 10.0f);
    EXPECT_NEAR(check.upper, 10.02f, 1e-5f);
    p.frame();
    EXPECT_NE(p.item(ui_text("Bilinmiyor")), nullptr);

    // Dragging the upper limit moves it and nothing else.
    p.drag(fmt::format("tol_upper_{}", tol), 40.0f);
    const auto& dragged = std::get<operation_kind::Tolerance>(p.state.operations.ops[tol].kind);
    EXPECT_GT(dragged.upper, 10.05f);
    EXPECT_FLOAT_EQ(dragged.nominal, 10.0f);

    // Importing a report judges the check and colours the points; clearing takes both back.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vx_plan_sections_gui_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(file);
        out << "NOKTA 1: X= 5.0000 Y= 0.0000 Z= 0.0000\nNOKTA 2: X= -5.0000 Y= 0.0000 Z= 0.0000\n"
               "CAP 1: NOM= 10.0000 OLC= 10.0300 FARK= 0.0300\n";
    }
    p.dialogs.file_answers.push_back(file);
    ASSERT_TRUE(p.click("results_import"));
    std::filesystem::remove(file);
    ASSERT_TRUE(p.state.current_results);
    ASSERT_EQ(p.dialogs.filters_seen.size(), 1u);
    EXPECT_EQ(p.dialogs.filters_seen[0][0].name, "Rapor");
    EXPECT_FALSE(p.state.result_status.empty());
    p.frame();
    EXPECT_NE(p.item(ui_text("Uygun (10.030)")), nullptr);
    ASSERT_TRUE(p.click("results_clear"));
    EXPECT_FALSE(p.state.current_results);
    EXPECT_TRUE(p.state.result_status.empty());
    EXPECT_EQ(p.state.run_history.size(), 1u);
    p.frame();
    EXPECT_EQ(p.item("results_clear"), nullptr);

    // Switching the measurement off switches its report off too.
    const std::size_t measure = index_of_kind(p.state, 0);
    ASSERT_TRUE(p.click(fmt::format("op_toggle_{}", measure)));
    EXPECT_FALSE(p.state.operations.ops[measure].enabled);
    EXPECT_FALSE(p.state.operations.ops[report].enabled);
}

// Opens the choice box and chooses its entry `index`.
bool choose(Panel& p, const std::string& box, int index) {
    return p.click(box) && p.click(box + "_" + std::to_string(index));
}

TEST(DistanceGui, TwoReferencesGiveTheirDistance) {
    Panel p;
    CircleFeature c;
    c.id = 7;
    c.name = "Delik";
    p.state.circles = {c};
    p.state.points = {point(1, {3, 4, 0})};
    p.frame();
    ASSERT_TRUE(choose(p, "distance_ref_a", 0));
    EXPECT_EQ(p.state.distance_ref_a, "Delik");
    ASSERT_TRUE(choose(p, "distance_ref_b", 1));
    EXPECT_EQ(p.state.distance_ref_b, "Point#1");
    p.frame();
    EXPECT_NE(p.item("Mesafe: 5.0000 mm"), nullptr);

    // The references go with the plan: a renamed feature is offered under its new name, and a
    // second plan in another panel offers its own, whichever of the two drew last.
    p.state.circles[0].name = "Pim";
    note_plan_change(p.state);
    Panel other;
    other.state.points = {point(4, {0, 0, 0}), point(5, {1, 0, 0})};
    other.frame();
    ASSERT_TRUE(choose(p, "distance_ref_a", 0));
    EXPECT_EQ(p.state.distance_ref_a, "Pim");
    ASSERT_TRUE(choose(other, "distance_ref_a", 1));
    EXPECT_EQ(other.state.distance_ref_a, "Point#5");
}

// The messages window's branch link selects the branch (kind 6, its id); the card then shows it.
TEST(SelectionCardGui, BranchSelectedAsTheMessageLinkDoesShowsItsCard) {
    Panel p;
    two_point_plan(p.state);
    p.state.selection = Selection{6, 10};
    p.frame();
    EXPECT_NE(p.item("Dal 1"), nullptr);
    EXPECT_NE(p.item(ui_text("Ölçme · 3 eksen")), nullptr);
    EXPECT_NE(p.item("2 · AKTİF dal"), nullptr);
    EXPECT_NE(p.item("açık"), nullptr);  // the report row of a measuring branch
}

TEST(NewBranchGui, WithoutAMachineTheButtonOpensTheLibraryThenAWorkOffsetBranchAsksRegisterAndAxes) {
    Panel p;
    AppStateRes& s = p.state;
    p.frame();
    p.frame();
    ASSERT_TRUE(p.click(ui_text("+  Yeni Dal")));
    p.frame();
    EXPECT_FALSE(s.new_branch_open);
    EXPECT_TRUE(s.show_machine_library) << (s.log.empty() ? "no log" : s.log.back().text);
    EXPECT_TRUE(p.harness.find_window(ui_text("Makine Kütüphanesi")).has_value());

    // With a sample machine the same button opens the window; the work-offset purpose asks the
    // register and the axes, and the branch is made with them.
    s.show_machine_library = false;
    s.machines = {sample_machines()[3]};
    s.active_machine = 0;
    ASSERT_TRUE(p.click(ui_text("+  Yeni Dal")));
    p.frame();
    ASSERT_TRUE(s.new_branch_open);
    ASSERT_TRUE(p.click(ui_text("WCS Belirleme")));
    EXPECT_EQ(s.new_branch_purpose, "wcs");
    // The register and axes rows sit below the purpose cards: scroll the window's list down.
    const auto window = p.harness.find_window(ui_text("+ Yeni Dal"));
    ASSERT_TRUE(window.has_value());
    p.harness.move_mouse({(window->min.x + window->max.x) * 0.5f, (window->min.y + window->max.y) * 0.5f});
    for (int i = 0; i < 6; ++i) {
        p.harness.wheel(-5.0f);
        p.frame();
    }
    ASSERT_TRUE(p.click("G55"));
    ASSERT_TRUE(p.click("XY"));
    ASSERT_TRUE(p.click(ui_text("Onayla")));
    ASSERT_FALSE(s.groups.empty());
    const PointGroup& made = s.groups.back();
    EXPECT_EQ(made.purpose, "wcs");
    EXPECT_EQ(made.wcs_register, "G55");
    EXPECT_EQ(made.wcs_axes, "XY");
    EXPECT_FALSE(made.wcs_axes_auto);
}
