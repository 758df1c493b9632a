// The plan tree in the main window's frame pass: every item of a plan is listed (the golden
// reference plan, and a plan saved and opened again through the file commands), and the rows and
// their menus reach every plan item operation, each change one undo step that undo and redo follow.
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "i18n/translate.h"
#include "machine/sample_machines.h"
#include "plan/plan_revision.h"
#include "platform/gui/gui_test_harness.h"
#include "tests/codegen/golden_reference_plan.h"
#include "ui/plan/tree_row_texts.h"
#include "ui/shell/file_commands.h"
#include "ui/shell/widgets.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace plan_fixtures;

namespace {

std::string item_id(std::string_view what, char kind, std::uint64_t id) {
    return "tree_" + std::string(what) + "_" + std::string(1, kind) + "_" + std::to_string(id);
}

// Every branch and feature of the plan has its row, and every point its row under it.
void expect_whole_plan_listed(Shell& shell) {
    const AppStateRes& s = shell.state;
    for (const PointGroup& g : s.groups) EXPECT_NE(shell.harness.find_item(item_id("name", 'g', g.id)), nullptr) << g.name;
    for (const CircleFeature& f : s.circles) EXPECT_NE(shell.harness.find_item(item_id("name", 'o', f.id)), nullptr);
    for (const WidthFeature& f : s.widths) EXPECT_NE(shell.harness.find_item(item_id("name", 'w', f.id)), nullptr);
    for (const PlaneFeature& f : s.planes) EXPECT_NE(shell.harness.find_item(item_id("name", 'p', f.id)), nullptr);
    for (const ProbePoint& p : s.points) {
        EXPECT_NE(shell.harness.find_item("point_name_" + std::to_string(p.id)), nullptr) << p.id;
    }
}

Machine five_axis_sample() {
    for (const Machine& m : sample_machines()) {
        if (m.kinematics.starts_with("5axis")) return m;
    }
    return sample_machines().front();
}

// Branch 10 "Dal 1" with points 1 and 2, branch 11 "Dal 2" with point 3, hole 20 with points 4
// to 7 measured in branch 10, and the free point 8.
AppStateRes small_plan() {
    AppStateRes s;
    s.groups = {branch(10, "measure", "Dal 1"), branch(11, "measure", "Dal 2")};
    s.groups[0].point_ids = {1, 2, 4, 5, 6, 7};
    s.groups[1].point_ids = {3};
    s.points = {owned(point(1, {0, 0, 1}), 10, 10), owned(point(2, {5, 0, 1}), 10, 10), owned(point(3, {9, 9, 1}), 11, 11)};
    for (std::uint64_t k = 0; k < 4; ++k) s.points.push_back(owned(point(4 + k, {50, 40, -8}), 20, 10));
    s.points.push_back(point(8, {1, 1, 1}));
    CircleFeature hole;
    hole.id = 20;
    hole.name = "Circle 21";
    hole.radius = 5.0f;
    hole.is_inner = true;
    hole.center = {50, 40, -8};
    hole.normal = {0, 0, 1};
    hole.point_count = 4;
    hole.point_ids = {4, 5, 6, 7};
    s.circles = {hole};
    s.branch_order = {{U'g', 10}, {U'o', 20}, {U'g', 11}};
    s.active_group = 10;
    s.next_id = 9;
    s.next_feature_id = 21;
    return s;
}

struct TreeShell : Shell {
    explicit TreeShell(AppStateRes plan) {
        set_language("tr");
        // Tall enough that the selection card above the tree never squeezes the tree's rows away.
        harness.set_display_size({1280, 2000});
        state = std::move(plan);
        frame();
        frame();
    }
    gui::GuiTestHarness::DrawFn draw_fn() {
        return [this] { draw(); };
    }
    bool click(const std::string& label, ImGuiMouseButton button = ImGuiMouseButton_Left) {
        return harness.click(label, draw_fn(), button);
    }
    // Puts the pointer on the row's name so that its hover tools show from the next frame on.
    void hover(const std::string& label) {
        const gui::ItemRecord* item = harness.find_item(label);
        ASSERT_NE(item, nullptr) << label;
        harness.move_mouse(item->centre());
        frame();
        frame();
    }
    void undo_redo_round(const std::function<void()>& expect_before, const std::function<void()>& expect_after) {
        ASSERT_TRUE(click("undo"));
        frame();
        expect_before();
        ASSERT_TRUE(click("redo"));
        frame();
        expect_after();
    }
    // The text drawn in the last frame under the identity `tag`; empty when none was.
    std::string shown_as(const std::string& tag) {
        for (const gui::ItemRecord& item : harness.context().item_log().last_frame()) {
            if (item.label.ends_with(tag)) return item.shown;
        }
        return {};
    }
    // The coordinates at the end of the point's row as drawn in the last frame; empty when none were.
    std::string coordinates_of(std::uint64_t id) { return shown_as("##point_coordinates_" + std::to_string(id)); }
    // The name and the title line of a branch or feature row as drawn in the last frame.
    std::string name_of(char kind, std::uint64_t id) { return shown_as("##" + item_id("name", kind, id) + "_shown"); }
    std::string title_of(char kind, std::uint64_t id) { return shown_as("##" + item_id("name", kind, id) + "_title"); }
    std::vector<std::uint64_t> point_ids() const {
        std::vector<std::uint64_t> ids;
        for (const ProbePoint& p : state.points) ids.push_back(p.id);
        return ids;
    }
};

}  // namespace

TEST(PlanTreeGui, TheGoldenPlanAndAPlanReadFromItsFileAreListedWhole) {
    TreeShell shell(golden_programs::reference_plan(five_axis_sample()));
    expect_whole_plan_listed(shell);
    // Points 10 to 13 belong to the work-offset and chamfer branches but to no item: the free points.
    EXPECT_NE(shell.harness.find_item("tree_free_points"), nullptr);
    EXPECT_NE(shell.harness.find_item(ui_text("Serbest Noktalar (4)")), nullptr);

    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("plan_tree_gui_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "plan.vxproj";
    shell.dialogs.file_answers.push_back(file);
    save_as_command(shell.state, shell.dialogs);
    ASSERT_TRUE(std::filesystem::exists(file));

    TreeShell opened{AppStateRes{}};
    EXPECT_NE(opened.harness.find_item(ui_text("Henüz nokta yok")), nullptr);
    opened.dialogs.file_answers.push_back(file);
    open_project_command(opened.state, opened.handles, opened.dialogs);
    opened.frame();
    opened.frame();
    ASSERT_EQ(opened.state.points.size(), shell.state.points.size());
    expect_whole_plan_listed(opened);
    std::filesystem::remove_all(dir);
}

TEST(PlanTreeGui, RenamingABranchByDoubleClickAndEnter) {
    TreeShell shell(small_plan());
    const std::string name = item_id("name", 'g', 11);
    // Selected first, so that the card above the tree does not move the row between the two clicks.
    ASSERT_TRUE(shell.click(name));
    shell.frame();
    ASSERT_TRUE(shell.click(name));
    ASSERT_TRUE(shell.click(name));  // the second click of a double click
    shell.frame();
    EXPECT_EQ(shell.state.selection, (Selection{6, 11}));
    ASSERT_EQ(shell.state.rename_target, (PlanEntryRef{U'g', 11}));
    ASSERT_NE(shell.harness.find_item(item_id("rename", 'g', 11)), nullptr);
    shell.frame();
    shell.harness.type_text("Kapak ");  // the field starts with its text selected
    shell.frame();
    shell.harness.tap_key(GLFW_KEY_ENTER, shell.draw_fn());
    shell.frame();
    EXPECT_EQ(shell.state.groups[1].name, "Kapak ");  // kept as typed
    EXPECT_FALSE(shell.state.rename_target);
    EXPECT_NE(shell.harness.find_item(name), nullptr);
}

TEST(PlanTreeGui, TheEyeSwitchesMeasuringOffAndOnAsUndoSteps) {
    TreeShell shell(small_plan());
    const std::string eye = item_id("eye", 'g', 10);
    ASSERT_TRUE(shell.click(eye));
    shell.frame();
    EXPECT_TRUE(shell.state.groups[0].measure_off);
    EXPECT_EQ(shell.state.log.back().text, "'Dal 1' dalı ölçülmeyecek (programdan çıkarıldı).");
    ASSERT_TRUE(shell.click(eye));
    shell.frame();
    EXPECT_FALSE(shell.state.groups[0].measure_off);
    EXPECT_EQ(shell.state.undo_stack.size(), 2u);
    shell.undo_redo_round([&] { EXPECT_TRUE(shell.state.groups[0].measure_off); },
                          [&] { EXPECT_FALSE(shell.state.groups[0].measure_off); });
}

TEST(PlanTreeGui, MovingABranchDownAndUpWithTheRowButtonsAndTheMenu) {
    TreeShell shell(small_plan());
    // The first entry has no up button, the last no down button.
    shell.hover(item_id("name", 'g', 10));
    EXPECT_EQ(shell.harness.find_item(item_id("up", 'g', 10)), nullptr);
    ASSERT_TRUE(shell.click(item_id("down", 'g', 10)));
    shell.frame();
    EXPECT_EQ(shell.state.branch_order, (std::vector<BranchOrderEntry>{{U'o', 20}, {U'g', 10}, {U'g', 11}}));

    ASSERT_TRUE(shell.click(item_id("name", 'g', 10), ImGuiMouseButton_Right));
    shell.frame();
    ASSERT_TRUE(shell.click(ui_text("Yukarı taşı")));
    shell.frame();
    EXPECT_EQ(shell.state.branch_order, (std::vector<BranchOrderEntry>{{U'g', 10}, {U'o', 20}, {U'g', 11}}));
    EXPECT_TRUE(shell.state.undo_stack.empty());  // the tree's order is no program change
}

TEST(PlanTreeGui, DeletingAPointAFeatureAndABranchAreOneUndoStepEach) {
    TreeShell shell(small_plan());
    // A point, by its row's trash button.
    shell.hover("point_name_2");
    ASSERT_TRUE(shell.click("point_delete_2"));
    shell.frame();
    EXPECT_EQ(shell.point_ids(), (std::vector<std::uint64_t>{1, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(shell.state.undo_stack.size(), 1u);
    shell.undo_redo_round([&] { EXPECT_EQ(shell.state.points.size(), 8u); },
                          [&] { EXPECT_EQ(shell.state.points.size(), 7u); });

    // The hole, by its context menu.
    ASSERT_TRUE(shell.click(item_id("name", 'o', 20), ImGuiMouseButton_Right));
    shell.frame();
    ASSERT_TRUE(shell.click(ui_text("Sil")));
    shell.frame();
    EXPECT_TRUE(shell.state.circles.empty());
    EXPECT_EQ(shell.point_ids(), (std::vector<std::uint64_t>{1, 3, 8}));
    EXPECT_EQ(shell.state.undo_stack.size(), 2u);
    shell.undo_redo_round([&] { EXPECT_EQ(shell.state.circles.size(), 1u); },
                          [&] { EXPECT_TRUE(shell.state.circles.empty()); });
    EXPECT_EQ(shell.harness.find_item(item_id("name", 'o', 20)), nullptr);

    // Branch 10, by its row's trash button: its points go, the active branch with it.
    shell.hover(item_id("name", 'g', 10));
    ASSERT_TRUE(shell.click(item_id("delete", 'g', 10)));
    shell.frame();
    ASSERT_EQ(shell.state.groups.size(), 1u);
    EXPECT_EQ(shell.point_ids(), (std::vector<std::uint64_t>{3, 8}));
    EXPECT_FALSE(shell.state.active_group);
    EXPECT_EQ(shell.state.undo_stack.size(), 3u);
    shell.undo_redo_round([&] { EXPECT_EQ(shell.state.groups.size(), 2u); },
                          [&] { EXPECT_EQ(shell.state.groups.size(), 1u); });
}

TEST(PlanTreeGui, TheCircleEditorOpensFromTheRowAndRegeneratesTheRing) {
    TreeShell shell(small_plan());
    shell.hover(item_id("name", 'o', 20));
    ASSERT_TRUE(shell.click(item_id("edit", 'o', 20)));
    shell.frame();
    ASSERT_TRUE(shell.state.show_ring_window);
    EXPECT_EQ(shell.state.ring_edit_id, 20u);
    EXPECT_EQ(shell.state.ring_point_count, 4u);
    shell.state.ring_point_count = 6;
    shell.harness.set_display_size({1280, 1600});  // the whole ring window, its confirm row included
    shell.frame();
    shell.frame();
    ASSERT_TRUE(shell.click(ui_text("Onayla")));
    shell.frame();
    ASSERT_EQ(shell.state.circles.size(), 1u);
    EXPECT_EQ(shell.state.circles[0].id, 20u);
    EXPECT_EQ(shell.state.circles[0].point_ids.size(), 6u);
    const auto ring_points = std::count_if(shell.state.points.begin(), shell.state.points.end(),
                                           [](const ProbePoint& p) { return p.feature_id == 20u; });
    EXPECT_EQ(ring_points, 6);
    shell.frame();
    for (std::uint64_t id : shell.state.circles[0].point_ids) {
        EXPECT_NE(shell.harness.find_item("point_name_" + std::to_string(id)), nullptr) << id;
    }
}

TEST(PlanTreeGui, TheBranchSettingsWindowOpensFromTheMenuAndTheRowButton) {
    TreeShell shell(small_plan());
    ASSERT_TRUE(shell.click(item_id("name", 'g', 11), ImGuiMouseButton_Right));
    shell.frame();
    ASSERT_TRUE(shell.click(ui_text("Düzenle (ortak Z, yön, mesafe)…")));
    shell.frame();
    EXPECT_EQ(shell.state.editing_branch, 11u);
    EXPECT_FLOAT_EQ(shell.state.branch_common_z, 1.0f);

    shell.state.editing_branch.reset();
    shell.frame();  // the window leaves the panel's side of the screen
    shell.frame();
    shell.hover(item_id("name", 'g', 10));
    ASSERT_TRUE(shell.click(item_id("edit", 'g', 10)));
    shell.frame();
    EXPECT_EQ(shell.state.editing_branch, 10u);
}

TEST(PlanTreeGui, PointRowsSelectStepTheirDirectionAndOpenTheEditor) {
    TreeShell shell(small_plan());
    ASSERT_TRUE(shell.click("point_name_3"));
    shell.frame();
    EXPECT_EQ(shell.state.selection, (Selection{0, 3}));
    ASSERT_TRUE(shell.click("point_dir_3"));
    shell.frame();
    EXPECT_EQ(shell.state.points[2].dir_mode, "-Z");
    shell.hover("point_name_3");
    ASSERT_TRUE(shell.click("point_edit_3"));
    shell.frame();
    EXPECT_EQ(shell.state.editing_point_id, 3u);

    // The name's context menu (the editor window closed first): a direction step, then the deletion
    // as one undo step.
    shell.state.editing_point_id.reset();
    shell.harness.move_mouse({1000, 400});
    shell.frame();
    shell.frame();
    ASSERT_TRUE(shell.click("point_name_1", ImGuiMouseButton_Right));
    shell.frame();
    ASSERT_TRUE(shell.click(ui_text("Yaklaşım yönünü değiştir")));
    shell.frame();
    EXPECT_EQ(shell.state.points[0].dir_mode, "-Z");
    const std::size_t steps = shell.state.undo_stack.size();
    ASSERT_TRUE(shell.click("point_name_1", ImGuiMouseButton_Right));
    shell.frame();
    ASSERT_TRUE(shell.click(ui_text("Sil")));
    shell.frame();
    EXPECT_EQ(shell.state.points.front().id, 2u);
    EXPECT_EQ(shell.state.undo_stack.size(), steps + 1);
}

// The row's coordinates are kept from frame to frame, yet follow every change of what they show.
TEST(PlanTreeGui, PointCoordinatesFollowAnEditAnUndoAWorkOffsetZeroAndTheLanguage) {
    TreeShell shell(small_plan());
    EXPECT_EQ(shell.coordinates_of(2), "5.00  0.00  1.00");

    // An edit of the position, as the point editor makes it, shows in the next frame; undo takes it back.
    push_undo(shell.state);
    note_plan_change(shell.state);
    shell.state.points[1].pos = {7.25f, -3.0f, 1.0f};
    shell.frame();
    EXPECT_EQ(shell.coordinates_of(2), "7.25  -3.00  1.00");
    ASSERT_TRUE(shell.click("undo"));
    shell.frame();
    EXPECT_EQ(shell.coordinates_of(2), "5.00  0.00  1.00");

    // A work-offset zero moves what every row shows.
    shell.state.wcs_zero_set = true;
    shell.state.wcs_origin = {5.0f, 0.0f, 1.0f};
    shell.frame();
    EXPECT_EQ(shell.coordinates_of(2), "0.00  0.00  0.00");
    EXPECT_EQ(shell.coordinates_of(1), "-5.00  0.00  0.00");
    shell.state.wcs_zero_set = false;
    shell.frame();

    // Each language shows what the translation of the text gives (the frame pass sets the
    // interface language from the state's).
    for (const char* language : {"en", "de", "tr"}) {
        shell.state.language = language;
        shell.frame();
        EXPECT_EQ(shell.coordinates_of(3), ui_text("9.00  9.00  1.00")) << language;
    }
}

// A branch or feature row keeps its name and title line from frame to frame, yet shows a rename
// (the feature's title line names its branch), an undo and each language at once.
TEST(PlanTreeGui, HeaderTextsFollowARenameAnUndoAndTheLanguage) {
    TreeShell shell(small_plan());
    ASSERT_EQ(shell.name_of('g', 10), ui_name("Dal 1"));
    ASSERT_EQ(shell.name_of('o', 20), ui_name("Circle 21"));
    ASSERT_TRUE(shell.title_of('o', 20).ends_with(" · " + ui_name("Dal 1"))) << shell.title_of('o', 20);

    // The feature alone, then its branch, each as an edit makes it.
    push_undo(shell.state);
    note_plan_change(shell.state);
    shell.state.circles[0].name = "Delik A";
    shell.frame();
    EXPECT_EQ(shell.name_of('o', 20), "Delik A");
    EXPECT_TRUE(shell.title_of('o', 20).ends_with(" · " + ui_name("Dal 1"))) << shell.title_of('o', 20);
    push_undo(shell.state);
    note_plan_change(shell.state);
    shell.state.groups[0].name = "Kapak";
    shell.frame();
    EXPECT_EQ(shell.name_of('g', 10), "Kapak");
    EXPECT_TRUE(shell.title_of('o', 20).ends_with(" · Kapak")) << shell.title_of('o', 20);

    ASSERT_TRUE(shell.click("undo"));
    shell.frame();
    EXPECT_EQ(shell.name_of('g', 10), ui_name("Dal 1"));
    EXPECT_TRUE(shell.title_of('o', 20).ends_with(" · " + ui_name("Dal 1"))) << shell.title_of('o', 20);
    EXPECT_EQ(shell.name_of('o', 20), "Delik A");
    ASSERT_TRUE(shell.click("undo"));
    shell.frame();
    EXPECT_EQ(shell.name_of('o', 20), ui_name("Circle 21"));

    // The frame pass sets the interface language from the state's.
    for (const char* language : {"en", "de", "tr"}) {
        shell.state.language = language;
        shell.frame();
        EXPECT_EQ(shell.name_of('g', 11), ui_name("Dal 2")) << language;
        EXPECT_TRUE(shell.title_of('o', 20).ends_with(" · " + ui_name("Dal 1"))) << language;
    }
    shell.state.language = "en";
    shell.frame();
    EXPECT_EQ(shell.name_of('g', 11), "Branch 2");
    EXPECT_TRUE(shell.title_of('o', 20).ends_with(" · Branch 1")) << shell.title_of('o', 20);
    shell.state.language = "tr";
    shell.frame();
}

// What the tree keeps of its rows belongs to one state: a state made, copied or opened anew starts
// without it, and two shells never see each other's rows.
TEST(PlanTreeGui, KeptRowTextsBelongToTheirState) {
    TreeShell first(small_plan());
    ASSERT_NE(first.state.plan_keys.tree_texts.texts, nullptr);
    EXPECT_FALSE(plan_tree_texts(first.state).points.empty());
    const AppStateRes copy = first.state;
    EXPECT_EQ(copy.plan_keys.tree_texts.texts, nullptr);

    AppStateRes other_plan = small_plan();
    other_plan.points[1].pos = {6.5f, 0.0f, 1.0f};
    other_plan.groups[0].name = "Kapak";
    TreeShell second(std::move(other_plan));
    EXPECT_NE(second.state.plan_keys.tree_texts.texts, first.state.plan_keys.tree_texts.texts);
    first.frame();
    EXPECT_EQ(first.coordinates_of(2), "5.00  0.00  1.00");
    EXPECT_EQ(first.name_of('g', 10), ui_name("Dal 1"));
    EXPECT_EQ(second.coordinates_of(2), "6.50  0.00  1.00");
    EXPECT_EQ(second.name_of('g', 10), "Kapak");

    start_new_plan(first.state);
    EXPECT_EQ(first.state.plan_keys.tree_texts.texts, nullptr);
}

TEST(PlanTreeGui, ClearAllEmptiesThePointsAndFeaturesInOneStep) {
    TreeShell shell(small_plan());
    ASSERT_TRUE(shell.click("clear_all"));
    shell.frame();
    EXPECT_TRUE(shell.state.points.empty());
    EXPECT_TRUE(shell.state.circles.empty());
    EXPECT_EQ(shell.state.groups.size(), 2u);
    EXPECT_NE(shell.harness.find_item(ui_text("Henüz nokta yok")), nullptr);
    shell.undo_redo_round([&] { EXPECT_EQ(shell.state.points.size(), 8u); },
                          [&] { EXPECT_TRUE(shell.state.points.empty()); });
}
