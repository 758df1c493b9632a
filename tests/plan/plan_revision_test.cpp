#include "plan/plan_revision.h"

#include "app/app_state.h"
#include "app/project_state.h"
#include "app/snapshots.h"
#include "plan/branch_order.h"
#include "plan/derived_data.h"
#include "plan/operation_sync.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/tree_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A plan of two branches with two points each, its operations and order in step.
std::unique_ptr<AppStateRes> small_plan() {
    auto state = std::make_unique<AppStateRes>();
    start_new_plan(*state);
    for (std::uint64_t b = 1; b <= 2; ++b) {
        PointGroup branch;
        branch.id = b;
        branch.name = "Dal " + std::to_string(b);
        branch.purpose = "measure";
        for (std::uint64_t i = 0; i < 2; ++i) {
            ProbePoint p;
            p.id = b * 10 + i;
            p.pos = {float(i), float(b), 0.0f};
            p.branch_id = b;
            p.feature_id = b;
            branch.point_ids.push_back(p.id);
            state->points.push_back(p);
        }
        state->groups.push_back(branch);
    }
    state->next_id = 30;
    state->next_feature_id = 3;
    sync_operations(*state);
    sync_branch_order(*state);
    return state;
}

struct Edit {
    const char* name;
    std::function<void(AppStateRes&)> apply;
};

}  // namespace

// Every road a change of the plan takes gives the plan a new revision, so nothing worked out from
// the old one (tree rows, clearances, the unsaved mark) is shown after it.
TEST(PlanRevision, EveryKindOfEditGivesANewRevision) {
    const std::vector<Edit> edits{
        {"a change after its undo step", [](AppStateRes& s) { push_undo(s); s.points[0].pos.x = 5.0f; }},
        {"undo", [](AppStateRes& s) { push_undo(s); s.points[0].pos.x = 5.0f; ASSERT_TRUE(undo(s)); }},
        {"redo", [](AppStateRes& s) { push_undo(s); s.points.pop_back(); ASSERT_TRUE(undo(s)); note_plan_change(s);
                                       const std::uint64_t before = plan_revision(s); ASSERT_TRUE(redo(s));
                                       ASSERT_NE(plan_revision(s), before); }},
        {"a refused change rolled back", [](AppStateRes& s) { push_undo(s); s.points.clear(); roll_back_push(s); }},
        {"a project opened", [](AppStateRes& s) { SavedProject other = capture_snapshot(s); other.points.pop_back();
                                                  restore_snapshot(std::move(other), s); }},
        {"the plan cleared for a new model", [](AppStateRes& s) { clear_project_state(s); }},
        {"a point dragged", [](AppStateRes& s) { push_undo_for_edit(s, "drag"); s.points[1].pos.y += 1.0f; }},
        {"a work-offset rotation dragged", [](AppStateRes& s) { set_wcs_rotation(s, 0.0f, 0.0f, 15.0f); }},
        {"the probe distances set", [](AppStateRes& s) { set_probe_distances(s, 20.0f, 3.0f); }},
        {"operations brought in step", [](AppStateRes& s) { s.points.pop_back(); sync_operations(s); }},
        {"a lost branch put back in order", [](AppStateRes& s) { s.branch_order.pop_back(); sync_branch_order(s); }},
        {"a repeated branch id repaired", [](AppStateRes& s) { s.groups[1].id = 1; ensure_unique_ids(s); }},
        {"clearances measured afresh",
         [](AppStateRes& s) {
             s.mesh = LoadedMesh{};
             s.points[0].dir_mode = "-Z";
             update_point_clearances(s, [](Vec3, Vec3) { return std::optional<float>(4.0f); });
         }},
    };
    for (const Edit& edit : edits) {
        const auto state = small_plan();
        const std::uint64_t before = plan_revision(*state);
        edit.apply(*state);
        EXPECT_NE(plan_revision(*state), before) << edit.name;
    }
}

// The frame's refreshes themselves leave an unchanged plan at its revision, so the caches hold.
TEST(PlanRevision, RefreshesOfAnUnchangedPlanKeepTheRevision) {
    const auto state = small_plan();
    const std::uint64_t before = plan_revision(*state);
    sync_operations(*state);  // a sync always counts as a change; the frame runs it only when needed
    const std::uint64_t synced = plan_revision(*state);
    EXPECT_NE(synced, before);
    for (int frame = 0; frame < 3; ++frame) {
        refresh_derived_plan_data_for_frame(*state);
        sync_branch_order_for_frame(*state);
    }
    EXPECT_EQ(plan_revision(*state), synced);
    state->saved_project_digest = state_project_digest(*state);
    EXPECT_FALSE(has_unsaved_changes_for_frame(*state));
    EXPECT_EQ(plan_revision(*state), synced);
}

// Revisions are never shared: not by two plans, nor by a plan made where an earlier one lived.
TEST(PlanRevision, NewPlansNeverShareARevision) {
    AppStateRes a;
    AppStateRes b;
    EXPECT_NE(plan_revision(a), plan_revision(b));
    const std::uint64_t old = plan_revision(a);
    start_new_plan(a);
    EXPECT_NE(plan_revision(a), old);
}

// The unsaved mark and the tree rows follow a change made through the plan's own edits, and with
// the checks on a change that gave no new revision is caught as a stale read.
TEST(PlanRevision, CachedReadsFollowEditsAndCatchAMissedRevision) {
    const auto state = small_plan();
    state->saved_project_digest = state_project_digest(*state);
    TreeRowsCache cache;
    ASSERT_EQ(cache.rows(*state).items.size(), 2u);
    EXPECT_FALSE(has_unsaved_changes_for_frame(*state));

    push_undo(*state);
    state->groups[0].name = "Üst";
    EXPECT_EQ(cache.rows(*state).items.front().name, "Üst");
    EXPECT_TRUE(has_unsaved_changes_for_frame(*state));

    set_plan_revision_checks(true);
    reset_stale_plan_reads();
    (void)cache.rows(*state);  // worked out again: no lists kept from before the checks
    (void)has_unsaved_changes_for_frame(*state);
    state->groups[0].name = "Alt";  // no revision: a change that forgot to say so
    EXPECT_EQ(cache.rows(*state).items.front().name, "Alt");
    EXPECT_TRUE(has_unsaved_changes_for_frame(*state));
    EXPECT_EQ(stale_plan_reads(), 2u);
    EXPECT_EQ(last_stale_plan_read(), "project digest");
    set_plan_revision_checks(false);
    reset_stale_plan_reads();
}
