/*
 * Exercises the undo and redo history, the unsaved-changes check and the clearing of a plan, all
 * on a plain AppStateRes. An edit follows a fixed order: push_undo stores the plan as it is and
 * the change comes after, so the newest entry of undo_stack holds the plan before the latest edit.
 * undo and redo move the plan between undo_stack and redo_stack, while roll_back_push withdraws a
 * push whose edit was given up. capture_snapshot turns the plan into a comparable value, so one
 * comparison covers all that a snapshot carries.
 */
#include "app/snapshots.h"

#include "app/app_state.h"
#include "app/project_state.h"

#include <gtest/gtest.h>

namespace {

ProbePoint point_with_id(std::uint64_t id) {
    ProbePoint p;
    p.id = id;
    return p;
}

} // namespace

TEST(Snapshots, UndoKeepsFiftyAndRedoRestoresExactly) {
    AppStateRes state;
    // Each push comes before its point, so snapshot i holds i points. The 51 pushes store 0 to 50
    // points, one snapshot more than the limit; dropping the oldest leaves 1 to 50 points on the
    // stack, while the plan itself has 51.
    for (std::uint64_t i = 0; i < 51; ++i) {
        push_undo(state);
        state.points.push_back(point_with_id(i));
        state.next_id = i + 1;
    }
    EXPECT_EQ(state.undo_stack.size(), 50u);
    EXPECT_EQ(state.undo_stack.front().points.size(), 1u);  // the first call's snapshot (0 points) is gone

    // These values are set after the last push, so no entry of undo_stack holds them. After the
    // undo only the entry it put on redo_stack can bring them back.
    state.next_feature_id = 7;
    state.operations.next_operation_id = 4;
    state.active_group = 3;
    const SavedProject before = capture_snapshot(state);
    ASSERT_TRUE(undo(state));
    ASSERT_TRUE(redo(state));
    EXPECT_EQ(capture_snapshot(state), before);

    int undone = 0;
    while (undo(state)) ++undone;
    // The redo returned its step to undo_stack, so all 50 are there again. They bring the plan to
    // 50 points, then 49, and so on down to 1; the empty plan can no longer be reached.
    EXPECT_EQ(undone, 50);
    EXPECT_EQ(state.points.size(), 1u);
    const SavedProject at_bottom = capture_snapshot(state);
    EXPECT_FALSE(undo(state));
    EXPECT_EQ(capture_snapshot(state), at_bottom);

    // The loop above left 50 entries on redo_stack. A new push starts another line of history, so
    // they are discarded and redo has nothing to apply.
    push_undo(state);
    EXPECT_TRUE(state.redo_stack.empty());
    EXPECT_FALSE(redo(state));
    EXPECT_EQ(capture_snapshot(state).version, 2u);
}

TEST(Snapshots, RollBackRestoresTheAbandonedChange) {
    AppStateRes state;
    state.points.push_back(point_with_id(1));
    push_undo(state);
    state.points.push_back(point_with_id(2));
    // Unlike undo, the roll-back leaves no redo entry, so the abandoned second point cannot come
    // back.
    roll_back_push(state);
    EXPECT_EQ(state.points.size(), 1u);
    EXPECT_TRUE(state.undo_stack.empty());
    EXPECT_TRUE(state.redo_stack.empty());
}

TEST(Snapshots, RollBackLeavesBothStacksAsTheyWereEvenAtTheLimit) {
    AppStateRes state;
    // Snapshots of 0 to 51 points are pushed; the limit drops those with 0 and 1, so the stack
    // holds 2 to 51 points.
    for (std::uint64_t i = 0; i < 52; ++i) {
        push_undo(state);
        state.points.push_back(point_with_id(i));
    }
    ASSERT_EQ(state.undo_stack.size(), max_undo_snapshots);
    const std::vector<SavedProject> undo_before = state.undo_stack;
    ASSERT_TRUE(undo(state));
    // After one undo both stacks have entries, which is the harder case: a push empties
    // redo_stack, so the roll-back has to bring that entry back as well as remove its own.
    const std::vector<SavedProject> undo_mid = state.undo_stack;
    const std::vector<SavedProject> redo_mid = state.redo_stack;
    const SavedProject plan_mid = capture_snapshot(state);
    EXPECT_EQ(undo_mid.size(), max_undo_snapshots - 1);

    // Refused after its push, from the middle of the history: nothing of either stack is lost.
    push_undo(state);
    state.points.push_back(point_with_id(99));
    roll_back_push(state);
    EXPECT_EQ(state.undo_stack, undo_mid);
    EXPECT_EQ(state.redo_stack, redo_mid);
    EXPECT_EQ(capture_snapshot(state), plan_mid);

    // At the limit the push drops the oldest snapshot; the roll-back puts it back.
    ASSERT_TRUE(redo(state));
    // Redo returns the step to the end of undo_stack, which is full again, so the push that
    // follows has to drop the snapshot with 2 points.
    EXPECT_EQ(state.undo_stack, undo_before);
    push_undo(state);
    roll_back_push(state);
    EXPECT_EQ(state.undo_stack, undo_before);
    EXPECT_TRUE(state.redo_stack.empty());
}

TEST(UnsavedChanges, EmptyPlansNeverCountAndDigestsDecideOtherwise) {
    AppStateRes state;
    state.params.approach = 99.0f;  // edits without points or branches do not count
    state.generated_code = "G0 X0";
    EXPECT_FALSE(has_unsaved_changes(state));

    state.points.push_back(point_with_id(1));
    EXPECT_TRUE(has_unsaved_changes(state));  // never saved
    // Storing the current digest stands for a save; from here on the plan is compared with this
    // value.
    state.saved_project_digest = state_project_digest(state);
    EXPECT_FALSE(has_unsaved_changes(state));

    push_undo(state);
    state.points[0].pos.x = 5.0f;
    EXPECT_TRUE(has_unsaved_changes(state));
    // The decision rests on content and not on whether edits took place: undo puts x back, the
    // digest equals the saved one again, and the plan counts as unchanged.
    ASSERT_TRUE(undo(state));
    EXPECT_FALSE(has_unsaved_changes(state));

    state.points[0].clearance = 3.0f;  // runtime cache, not part of the project
    EXPECT_FALSE(has_unsaved_changes(state));
}

TEST(ProjectState, ClearingKeepsWhatTheOpenCommandsRelyOn) {
    AppStateRes state;
    state.points.push_back(point_with_id(1));
    state.widths.push_back(WidthFeature{});
    state.model_name = "part.step";
    state.saved_project_digest = 42;
    state.next_id = 5;
    state.project_path = "/tmp/p.vxproj";
    state.undo_stack.resize(3);
    state.point_cloud = PointCloud{};
    state.wcs_origin = {1.0f, 2.0f, 3.0f};
    clear_project_state(state);
    EXPECT_TRUE(state.points.empty());
    EXPECT_TRUE(state.widths.empty());
    // The model name and the saved digest survive the clearing, so a caller that wants them
    // changed has to set them itself.
    EXPECT_EQ(state.model_name, "part.step");
    EXPECT_EQ(state.saved_project_digest, 42u);
    EXPECT_EQ(state.next_id, 0u);
    EXPECT_FALSE(state.project_path.has_value());
    EXPECT_TRUE(state.undo_stack.empty());
    EXPECT_FALSE(state.point_cloud.has_value());
    EXPECT_EQ(state.cloud_revision, 1u);
    EXPECT_EQ(state.point_revision, 1u);
    // A cleared state differs from a newly constructed one: here the next operation id is 1 and
    // the WCS fields hold G54 and XYZ, while the fresh state at the end of this test has 0 and
    // empty texts.
    EXPECT_EQ(state.operations.next_operation_id, 1u);
    EXPECT_EQ(state.operations.schema_version, 1u);
    EXPECT_EQ(state.new_branch_wcs_register, "G54");
    EXPECT_EQ(state.new_branch_wcs_axes, "XYZ");
    EXPECT_EQ(state.wcs_origin, (Float3{0, 0, 0}));

    // The picking tools' working state, the wizard's inputs and the pre-generation messages go too.
    AppStateRes busy;
    // The fields are first given values unlike the cleared ones, since the checks below would
    // otherwise pass even if clear_project_state left a field out.
    busy.grid_drag = GridDrag{};
    busy.grid_preview.resize(4);
    busy.last_face_normal = Vec3{0, 0, 1};
    busy.hovered_face = SurfaceInfo{};
    busy.selected_face = SurfaceInfo{};
    busy.wizard_fit = SurfaceFit{};
    busy.new_branch_purpose = "delik";
    busy.new_branch_axis_mode = "5";
    busy.new_branch_frame = PickFrame{};
    busy.wizard_point_count = 8;
    busy.wizard_hole = true;
    busy.generation_messages.resize(2);
    busy.show_generation_messages = true;
    clear_project_state(busy);
    EXPECT_FALSE(busy.grid_drag.has_value());
    EXPECT_TRUE(busy.grid_preview.empty());
    EXPECT_FALSE(busy.last_face_normal.has_value());
    EXPECT_FALSE(busy.hovered_face.has_value());
    EXPECT_FALSE(busy.selected_face.has_value());
    EXPECT_FALSE(busy.wizard_fit.has_value());
    EXPECT_TRUE(busy.new_branch_purpose.empty());
    EXPECT_TRUE(busy.new_branch_axis_mode.empty());
    EXPECT_FALSE(busy.new_branch_frame.has_value());
    EXPECT_EQ(busy.wizard_point_count, 0u);
    EXPECT_FALSE(busy.wizard_hole);
    EXPECT_TRUE(busy.generation_messages.empty());
    EXPECT_FALSE(busy.show_generation_messages);

    const AppStateRes fresh;
    EXPECT_EQ(fresh.operations.next_operation_id, 0u);
    EXPECT_TRUE(fresh.new_branch_wcs_register.empty());
    EXPECT_EQ(fresh.params, AppParams{});
    EXPECT_EQ(fresh.pick_mode, PickMode::Orbit);
}
