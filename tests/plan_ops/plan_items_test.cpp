// Plan item operations on a small plan: what each does to the plan and the undo stack, and every
// refusal with its message.
#include "plan_ops/plan_items.h"
#include "plan_ops/tree_requests.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_ops/plan_edit.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plan_fixtures;

namespace {

// Branch 10 measures points 1, 2 and the ring points 4, 5 of circle 20; branch 11 measures point 3;
// point 6 is free. Branch 10 is active.
AppStateRes small_plan() {
    AppStateRes s;
    s.groups = {branch(10, "measure", "Dal 1"), branch(11, "measure", "Dal 2")};
    // Point 5 is absent from this list although it carries branch 10 and the measure operation
    // names it. That lets the tests tell a branch's own list from the points that merely carry its
    // id.
    s.groups[0].point_ids = {1, 2, 4};
    s.groups[1].point_ids = {3};
    s.points = {owned(point(1, {0, 0, 1}), 10, 10), owned(point(2, {5, 0, 2}), 10, 10), owned(point(3), 11, 11),
                owned(point(4), 20, 10), owned(point(5), 20, 10), point(6)};
    CircleFeature circle;
    circle.id = 20;
    circle.name = "Circle 1";
    circle.point_ids = {4, 5};
    s.circles = {circle};
    s.operations.ops = {Operation{1, "Dal 1 — ölçüm", true, 1, operation_kind::Measure{10, {1, 2, 4, 5}}},
                        Operation{2, "Dal 2 — ölçüm", true, 1, operation_kind::Measure{11, {3}}}};
    s.active_group = 10;
    // Both counters stand one above the highest id in use, 6 for points and 20 for features, so
    // anything created later gets a fresh id.
    s.next_id = 7;
    s.next_feature_id = 21;
    return s;
}

// Keeps the order of the list, so comparisons also catch points that were reordered.
std::vector<std::uint64_t> point_ids(const AppStateRes& s) {
    std::vector<std::uint64_t> ids;
    for (const ProbePoint& p : s.points) ids.push_back(p.id);
    return ids;
}

// Throws if the operation at this index is not a measure one, and does not check the index. The
// reference points into the state, so read it before the operations change again.
const std::vector<std::uint64_t>& measure_ids(const AppStateRes& s, std::size_t op) {
    return std::get<operation_kind::Measure>(s.operations.ops[op].kind).point_ids;
}

}  // namespace

TEST(PlanItems, DeletionsRemoveTheItemItsPointsAndEveryReferenceInOneUndoStep) {
    // One row holds the call and the complete outcome expected from it. A refused call is
    // described by the untouched plan, an error message and zero undo steps.
    struct Case {
        const char* name;
        std::function<void(AppStateRes&)> operation;
        std::vector<std::uint64_t> points_after;
        std::vector<std::uint64_t> branch10_ids_after;  // empty list when branch 10 is gone
        std::vector<std::uint64_t> measure1_after;
        std::size_t branches_after;
        std::size_t circles_after;
        std::optional<std::uint64_t> active_after;
        std::string message;
        LogLevel level;
        std::size_t undo_steps;
    };
    // Deleting branch 10 takes the points in its list, 1, 2 and 4. Point 5 survives and stays in
    // the measure operation, which is itself kept, and no branch is active afterwards. Deleting
    // circle 20 takes 4 and 5 instead. Id 20 belongs to a circle, so asking for a sphere with that
    // id is refused: the kind must match as well as the number.
    const Case cases[] = {
        {"branch with the points it lists", [](AppStateRes& s) { delete_branch(s, 10); }, {3, 5, 6}, {}, {5}, 1, 1,
         std::nullopt, "Dal 1 silindi", LogLevel::Warning, 1},
        {"other branch keeps the active one", [](AppStateRes& s) { delete_branch(s, 11); }, {1, 2, 4, 5, 6},
         {1, 2, 4}, {1, 2, 4, 5}, 1, 1, 10, "Dal 2 silindi", LogLevel::Warning, 1},
        {"circle with its points, whatever branch", [](AppStateRes& s) { delete_circle(s, 20); }, {1, 2, 3, 6},
         {1, 2}, {1, 2}, 2, 0, 10, "'Circle 1' ve ölçüm noktaları silindi.", LogLevel::Warning, 1},
        {"single point", [](AppStateRes& s) { delete_point(s, 4); }, {1, 2, 3, 5, 6}, {1, 2}, {1, 2, 5}, 2, 1, 10,
         "Nokta 4 silindi.", LogLevel::Warning, 1},
        {"by kind letter", [](AppStateRes& s) { delete_plan_entry(s, {U'o', 20}); }, {1, 2, 3, 6}, {1, 2}, {1, 2}, 2,
         0, 10, "'Circle 1' ve ölçüm noktaları silindi.", LogLevel::Warning, 1},
        {"unknown branch refused", [](AppStateRes& s) { delete_branch(s, 99); }, {1, 2, 3, 4, 5, 6}, {1, 2, 4},
         {1, 2, 4, 5}, 2, 1, 10, "✗ Silinemedi: #99 numaralı öğe planda yok.", LogLevel::Error, 0},
        {"unknown sphere refused", [](AppStateRes& s) { delete_sphere(s, 20); }, {1, 2, 3, 4, 5, 6}, {1, 2, 4},
         {1, 2, 4, 5}, 2, 1, 10, "✗ Silinemedi: #20 numaralı öğe planda yok.", LogLevel::Error, 0},
        {"unknown point refused", [](AppStateRes& s) { delete_point(s, 42); }, {1, 2, 3, 4, 5, 6}, {1, 2, 4},
         {1, 2, 4, 5}, 2, 1, 10, "✗ Nokta silinemedi: planda yok.", LogLevel::Error, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = small_plan();
        // Taken before the operation runs, so that the same snapshot serves both endings: undo
        // must return to it, and a refusal must never leave it.
        const SavedProject before = capture_snapshot(s);
        c.operation(s);
        EXPECT_EQ(point_ids(s), c.points_after);
        const PointGroup* b10 = first_branch(s.groups, 10);
        // A missing branch and a branch with an empty list look alike here; the branch count
        // checked below tells them apart.
        EXPECT_EQ(b10 ? b10->point_ids : std::vector<std::uint64_t>{}, c.branch10_ids_after);
        EXPECT_EQ(measure_ids(s, 0), c.measure1_after);
        EXPECT_EQ(s.groups.size(), c.branches_after);
        EXPECT_EQ(s.circles.size(), c.circles_after);
        EXPECT_EQ(s.active_group, c.active_after);
        ASSERT_FALSE(s.log.empty());
        EXPECT_EQ(s.log.back().text, c.message);
        EXPECT_EQ(s.log.back().level, c.level);
        EXPECT_EQ(s.undo_stack.size(), c.undo_steps);
        // The counter must not fall back when points go, otherwise a later point could take over
        // an id that something still names.
        EXPECT_EQ(s.next_id, 7u);
        // A successful deletion must be reversed by a single undo, references included. A refused
        // one has pushed nothing, so the state is compared directly without calling undo.
        if (c.undo_steps == 1) {
            ASSERT_TRUE(undo(s));
            EXPECT_EQ(capture_snapshot(s), before);
        } else {
            EXPECT_EQ(capture_snapshot(s), before);
        }
    }
}

TEST(PlanItems, DeletingAPointRaisesTheRevisionOfTheMeasureOperationThatNamedIt) {
    AppStateRes s = small_plan();
    // Point 3 is the only one that the second operation names. The operation stays in the list
    // with no points and its revision goes from 1 to 2, while the first, which never named point
    // 3, keeps revision 1.
    delete_point(s, 3);
    EXPECT_TRUE(measure_ids(s, 1).empty());
    EXPECT_EQ(s.operations.ops[1].revision, 2u);
    EXPECT_EQ(s.operations.ops[0].revision, 1u);
}

TEST(PlanItems, ARepeatedIdKeepsItsReferencesWhileACopyRemains) {
    AppStateRes s = small_plan();
    s.points.push_back(owned(point(4), 30, 10));  // a hand-edited file gave two points id 4
    // Removes the two points owned by circle 20, with ids 4 and 5. The extra point 4 has another
    // owner and stays at the end of the list, so id 4 must also stay in branch 10; dropping it by
    // number alone would orphan the survivor.
    delete_circle(s, 20);
    EXPECT_EQ(point_ids(s), (std::vector<std::uint64_t>{1, 2, 3, 6, 4}));
    EXPECT_EQ(first_branch(s.groups, 10)->point_ids, (std::vector<std::uint64_t>{1, 2, 4}));
}

TEST(PlanItems, ClearingAllPointsKeepsBranchesAndTheIdCounter) {
    AppStateRes s = small_plan();
    const SavedProject before = capture_snapshot(s);
    clear_all_points(s);
    EXPECT_TRUE(s.points.empty());
    // Circles go together with the points, whereas both branches remain with emptied lists.
    EXPECT_TRUE(s.circles.empty());
    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_TRUE(s.groups[0].point_ids.empty());
    EXPECT_TRUE(measure_ids(s, 0).empty());
    EXPECT_EQ(s.next_id, 7u);  // old ids may still be named by a distance branch
    EXPECT_EQ(s.log.back().text, "Tüm noktalar temizlendi.");
    EXPECT_EQ(s.log.back().level, LogLevel::Warning);
    ASSERT_EQ(s.undo_stack.size(), 1u);

    clear_all_points(s);  // nothing left: no second step
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_EQ(s.log.back().text, "Temizlenecek nokta yok.");
    // One undo is enough because the second, empty clearing added no step of its own.
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(capture_snapshot(s), before);
}

TEST(PlanItems, BranchSettingsOpenWithTheMeanZAndTheFirstDistance) {
    AppStateRes s = small_plan();
    // Points 1, 2 and 4 get z 1, 2 and 2, which sum to 5. The mean 1.6667 is expected as 1.667,
    // that is, rounded to three decimals.
    s.points[0].pos.z = 1.0f;
    s.points[1].pos.z = 2.0f;
    s.points[3].pos.z = 2.0f;
    s.points[0].approach_dist = 5.0f;
    // Without a branch id, point 5 drops out of the mean until it is put back below.
    s.points[4].branch_id.reset();
    open_branch_settings(s, 10);
    EXPECT_EQ(s.editing_branch, 10u);
    EXPECT_FLOAT_EQ(s.branch_common_z, 1.667f);
    EXPECT_EQ(s.branch_distance_text, "5.000");
    // The branch's points are those carrying it in branch_id, listed in point_ids or not.
    s.points[4].branch_id = 10;
    s.points[4].pos.z = -3.0f;
    // Now four points count: 1 + 2 + 2 - 3 = 2, divided by 4 gives 0.5. Point 5 takes part
    // although the branch's list does not contain it.
    open_branch_settings(s, 10);
    EXPECT_FLOAT_EQ(s.branch_common_z, 0.5f);

    // An unknown branch is still recorded as the one being edited, but the fields fall back to
    // zero and empty text, so nothing from branch 10 shows through. Opening the settings adds no
    // undo step in any of these calls.
    open_branch_settings(s, 77);
    EXPECT_EQ(s.editing_branch, 77u);
    EXPECT_EQ(s.branch_common_z, 0.0f);
    EXPECT_EQ(s.branch_distance_text, "");
    EXPECT_TRUE(s.undo_stack.empty());
}

TEST(PlanItems, CircleEditorLoadsTheRingIntoTheDialog) {
    AppStateRes s = small_plan();
    CircleFeature& c = s.circles[0];
    // Disagrees with the three custom angles set below. The dialog is expected to show 3, so the
    // angle list wins over the stored count.
    c.point_count = 2;
    c.start_angle = 15.0f;
    c.is_inner = true;
    c.angle_step = 30.0f;
    c.allowance = 0.1f;
    c.depth_from_edge = 4.0f;
    c.custom_angles = std::vector<float>{0.0f, 90.0f, 180.5f};
    // Leftovers of an earlier dialog session. Opening the editor must clear the picks and both
    // overrides, or they would be mixed into the ring loaded from the circle.
    s.circle_picks = {{1, 2, 3}};
    s.ring_z_override = 3.0f;
    s.ring_radius_override = 8.0f;
    open_circle_editor(s, 20);
    EXPECT_TRUE(s.show_ring_window);
    EXPECT_EQ(s.ring_edit_id, 20u);
    EXPECT_EQ(s.ring_point_count, 3u);
    EXPECT_EQ(s.ring_start_angle, 15.0f);
    EXPECT_TRUE(s.ring_is_inner);
    EXPECT_EQ(s.ring_angle_step, 30.0f);
    EXPECT_EQ(s.ring_allowance, 0.1f);
    EXPECT_EQ(s.ring_depth_from_edge, 4.0f);
    EXPECT_EQ(s.ring_contact_text, "0, 90, 180.5");
    EXPECT_TRUE(s.circle_picks.empty());
    EXPECT_FALSE(s.ring_z_override);
    EXPECT_FALSE(s.ring_radius_override);

    AppStateRes untouched = small_plan();
    // No circle has id 21, so the window stays closed and no edit id is set.
    open_circle_editor(untouched, 21);
    EXPECT_FALSE(untouched.show_ring_window);
    EXPECT_FALSE(untouched.ring_edit_id);
}

TEST(PlanItems, ReferenceNamesResolveToPointsOrFeatures) {
    AppStateRes s = small_plan();
    s.points[2].pos = {7, 8, 9};  // point 3
    s.points[2].id = 12;
    s.circles[0].center = {1, 2, 3};
    // A feature name that differs from a point reference only in the case of its first letter. It
    // shows that the prefix is case sensitive: "Point#12" finds the point, "point#12" finds this
    // circle.
    s.circles[0].name = "point#12";
    struct Case {
        const char* name;
        std::optional<Vec3> expected;
    };
    // After the prefix only a whole number counts: a plus sign is accepted, but a minus, trailing
    // letters or no digits give nothing. The twenty-digit number exceeds the 64-bit range and must
    // fail rather than wrap to some other id. "Circle 1" finds nothing because the circle was
    // renamed above.
    const Case cases[] = {
        {"Point#12", Vec3{7, 8, 9}}, {"Point#+12", Vec3{7, 8, 9}}, {"Point#", std::nullopt}, {"Point#+", std::nullopt},
        {"Point#-3", std::nullopt}, {"Point#12a", std::nullopt}, {"Point#99", std::nullopt},
        {"Point#99999999999999999999", std::nullopt}, {"point#12", Vec3{1, 2, 3}}, {"Circle 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reference_position(s, c.name), c.expected);
    }
}

TEST(PlanItems, TreeEntryEditsAndWhichOfThemAreUndoSteps) {
    AppStateRes s = small_plan();
    s.branch_order = {{U'g', 10}, {U'o', 20}, {U'g', 11}};
    // The first entry cannot go up and the last cannot go down. Moving branch 10 down swaps it
    // with circle 20. An entry that is not in the order is refused too, and even the successful
    // move adds no undo step.
    EXPECT_FALSE(move_plan_entry(s, {U'g', 10}, -1));
    EXPECT_TRUE(move_plan_entry(s, {U'g', 10}, +1));
    EXPECT_EQ(s.branch_order, (std::vector<BranchOrderEntry>{{U'o', 20}, {U'g', 10}, {U'g', 11}}));
    EXPECT_FALSE(move_plan_entry(s, {U'g', 11}, +1));
    EXPECT_FALSE(move_plan_entry(s, {U'w', 20}, -1));
    EXPECT_TRUE(s.undo_stack.empty());

    // Refused in turn for a blank name, an unchanged name, and an id that exists only under
    // another kind. None of them may leave an undo step behind.
    EXPECT_FALSE(rename_plan_entry(s, {U'g', 10}, "   "));
    EXPECT_FALSE(rename_plan_entry(s, {U'g', 10}, "Dal 1"));
    EXPECT_FALSE(rename_plan_entry(s, {U'o', 10}, "X"));
    EXPECT_TRUE(s.undo_stack.empty());
    EXPECT_TRUE(rename_plan_entry(s, {U'g', 10}, "  B "));
    // The name is stored exactly as typed, spaces included; only the blank check looks past them.
    EXPECT_EQ(s.groups[0].name, "  B ");
    EXPECT_TRUE(rename_plan_entry(s, {U'o', 20}, "Delik"));
    EXPECT_EQ(s.circles[0].name, "Delik");
    EXPECT_EQ(s.undo_stack.size(), 2u);

    EXPECT_FALSE(toggle_branch_measure(s, 99));
    EXPECT_TRUE(toggle_branch_measure(s, 11));
    EXPECT_TRUE(s.groups[1].measure_off);
    EXPECT_EQ(s.log.back().text, "'Dal 2' dalı ölçülmeyecek (programdan çıkarıldı).");
    EXPECT_TRUE(toggle_branch_measure(s, 11));
    EXPECT_FALSE(s.groups[1].measure_off);
    EXPECT_EQ(s.log.back().text, "'Dal 2' dalı yeniden ölçülecek.");
    EXPECT_EQ(s.log.back().level, LogLevel::Info);
    // Two renames and two toggles make four steps; the refused calls in between added none.
    EXPECT_EQ(s.undo_stack.size(), 4u);
}

TEST(PlanItems, DirectionStepsThroughTheCycleAsUndoSteps) {
    // The seven known modes form a closed cycle. Empty or unrecognised text enters it at "normal",
    // so a point with a damaged mode becomes usable after one step.
    const std::pair<const char*, const char*> cases[] = {
        {"normal", "-Z"}, {"-Z", "+Z"}, {"+Z", "-Y"}, {"-Y", "+Y"}, {"+Y", "-X"},
        {"-X", "+X"}, {"+X", "normal"}, {"", "normal"}, {"x-", "normal"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from);
        // A fresh plan for each mode, so that the undo count of 1 belongs to this step alone.
        AppStateRes s = small_plan();
        s.points[0].dir_mode = from;
        EXPECT_TRUE(cycle_point_direction(s, 0));
        EXPECT_EQ(s.points[0].dir_mode, to);
        EXPECT_EQ(s.undo_stack.size(), 1u);
    }
    AppStateRes s = small_plan();
    // The plan has six points, so index 6 is just past the end.
    EXPECT_FALSE(cycle_point_direction(s, 6));
    EXPECT_TRUE(s.undo_stack.empty());
}

TEST(TreeRequests, AppliedInTheirOrderAfterTheTree) {
    AppStateRes s = small_plan();
    s.branch_order = {{U'g', 10}, {U'o', 20}, {U'g', 11}};
    std::vector<std::size_t> opened;
    // Stands in for the real editor and records the index it is given, which shows how a point id
    // in a request is turned into a list position.
    const OpenPointEditor editor = [&](AppStateRes&, std::size_t index) { opened.push_back(index); };

    TreeRequests quiet = start_tree_requests(s);
    quiet.activate_request = 11;
    quiet.move_request = TreeMoveRequest{{U'g', 11}, -1};
    quiet.select_request = TreeSelectRequest{Selection{1, 20}};
    quiet.branch_settings_request = 10;
    quiet.edit_point_request = 3;  // point id 3 stands at index 2
    // The result tells whether the points must be rebuilt. Activating, moving, selecting and
    // opening editors leave them as they are, so it is false and no undo step appears.
    EXPECT_FALSE(apply_tree_requests(s, quiet, editor));
    EXPECT_EQ(s.active_group, 11u);
    EXPECT_EQ(s.branch_order[1], (BranchOrderEntry{U'g', 11}));
    EXPECT_EQ(s.selection, (Selection{1, 20}));
    EXPECT_EQ(s.editing_branch, 10u);
    EXPECT_EQ(opened, (std::vector<std::size_t>{2}));
    EXPECT_TRUE(s.undo_stack.empty());

    // A deleted point and a direction step both ask for the points to be rebuilt; the step lands
    // on the point it was asked for although the deletion moved it to another index.
    TreeRequests change = start_tree_requests(s);
    change.delete_point_request = 1;
    change.cycle_direction_request = 2;
    // A request that holds no selection clears the one made in the first round.
    change.select_request = TreeSelectRequest{};
    EXPECT_TRUE(apply_tree_requests(s, change, editor));
    // With point 1 gone, point 2 has moved from index 1 to index 0 and has stepped from "normal"
    // to "-Z". Deletion and direction step are separate undo steps.
    EXPECT_EQ(s.points[0].id, 2u);
    EXPECT_EQ(s.points[0].dir_mode, "-Z");
    EXPECT_FALSE(s.selection);
    EXPECT_EQ(s.undo_stack.size(), 2u);
}

TEST(TreeRequests, RequestsForAPointRemovedInTheSameFrameLandOnNothing) {
    AppStateRes s = small_plan();
    std::vector<std::size_t> opened;
    const OpenPointEditor editor = [&](AppStateRes&, std::size_t index) { opened.push_back(index); };
    // Deleting branch 10 takes points 1, 2 and 4; the row of point 2 (index 1 before) also asked
    // for its editor and its direction step. Index 1 now holds point 5, which must stay untouched.
    TreeRequests requests = start_tree_requests(s);
    requests.delete_request = PlanEntryRef{U'g', 10};
    requests.edit_point_request = 2;
    requests.cycle_direction_request = 2;
    EXPECT_TRUE(apply_tree_requests(s, requests, editor));
    ASSERT_EQ(point_ids(s), (std::vector<std::uint64_t>{3, 5, 6}));
    // Requests carry ids and are resolved after the deletion, so point 2 is no longer found and
    // the editor does not open.
    EXPECT_TRUE(opened.empty());
    for (const ProbePoint& p : s.points) EXPECT_EQ(p.dir_mode, "normal") << p.id;
    // Only the deletion counts; a direction step without a point must not add an empty undo step.
    EXPECT_EQ(s.undo_stack.size(), 1u);
}

TEST(TreeRequests, RenamingStartsFollowsTheFieldAndCommits) {
    AppStateRes s = small_plan();
    TreeRequests start = start_tree_requests(s);
    start.rename_start_request = TreeRenameRequest{{U'g', 11}, "Dal 2"};
    // No request here opens a point, so an empty editor callback is enough.
    EXPECT_FALSE(apply_tree_requests(s, start, {}));
    EXPECT_EQ(s.rename_target, (PlanEntryRef{U'g', 11}));
    EXPECT_TRUE(s.rename_focus_pending);

    TreeRequests typing = start_tree_requests(s);
    typing.rename_text = "Kapak";
    // The pending focus flag is cleared once the field reports that it has taken focus; until then
    // it stays set.
    typing.rename_focus_taken = true;
    EXPECT_FALSE(apply_tree_requests(s, typing, {}));
    EXPECT_EQ(s.rename_text, "Kapak");
    EXPECT_FALSE(s.rename_focus_pending);

    TreeRequests commit = start_tree_requests(s);
    // The commit carries its own target and text. It ends the rename by clearing the target and
    // adds the only undo step of the three rounds. The result is still false, since a new branch
    // name does not touch the points.
    commit.rename_commit_request = TreeRenameRequest{{U'g', 11}, "Kapak"};
    EXPECT_FALSE(apply_tree_requests(s, commit, {}));
    EXPECT_EQ(s.groups[1].name, "Kapak");
    EXPECT_FALSE(s.rename_target);
    EXPECT_EQ(s.undo_stack.size(), 1u);
}
