// Every field of the project changed by its own road gives the plan a new revision, so that the
// frame after it reads nothing stale (the revision checks of the shell fixture are on) and the title
// shows the unsaved mark. The roads are the program's operations where it has them, else the field
// written in place as its window's widget writes it.
#include "tests/ui/scroll_into_view.h"
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "library/machine_library_actions.h"
#include "library/probe_selection.h"
#include "machine/control_conversion.h"
#include "plan/new_points.h"
#include "plan/plan_revision.h"
#include "plan_ops/branch_edits.h"
#include "plan_ops/branch_wizard.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/results_import.h"
#include "plan_ops/wcs_zero.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/plan_ops/ring_models.h"
#include "ui/code/code_window_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace plan_fixtures;

namespace {

StylusLibraryItem stylus(std::string name, float ball_radius) {
    StylusLibraryItem item;
    item.name = std::move(name);
    // The ball is optional in the item, so it has to be created before the next line writes a
    // radius through it.
    item.ball = StylusBall{};
    item.ball->radius = ball_radius;
    item.length = 50.0f;
    item.diameter = 2.0f * ball_radius;
    return item;
}

// Two branches of points over a block with a hole, two machines whose styli differ in their ball.
void revision_plan(AppStateRes& s) {
    s.mesh = ring_models::hole_block(4.0f, 20.0f, false);
    Machine small = machine_for_control("siemens");
    small.name = "Küçük uçlu";
    small.stylus_name = "R1";
    Machine large = machine_for_control("fanuc");
    large.name = "Büyük uçlu";
    large.stylus_name = "R3";
    s.machines = {small, large};
    s.probe_library.loaded = true;
    s.probe_library.styli = {stylus("R1", 1.0f), stylus("R3", 3.0f)};
    // The machines and the styli have to be in place before this call: it names a machine by its
    // index, and that machine's stylus name must find its ball, as params.stylus_r is taken from
    // the choice.
    select_active_machine(s, 0, ProbeLibraryPlaces{});
    s.groups = {branch(1, "measure", "Dal 1"), branch(2, "measure", "Dal 2")};
    // The last point, index 3 with id 8, sits on the wall of the hole: x = -4 is the hole's radius
    // away from the axis, and its normal +X looks across to the wall at x = 4. The clearance test
    // reads this point by its index, so keep it last.
    s.points = {in_branch(point(5, {20, 20, 0}), 1), in_branch(point(6, {-20, 20, 0}), 1),
                in_branch(point(7, {20, -20, 0}), 2), in_branch(point(8, {-4, 0, -10}, {1, 0, 0}), 2)};
    // One past the highest point id above, 8, so a point added by a pick does not repeat an id.
    s.next_id = 9;
    s.next_feature_id = 1;
    // Branch 1 is active at the start, so the road that sets active_group to 2 makes a real
    // change.
    s.active_group = 1;
}

}  // namespace

// Each road runs alone on a new shell with a new plan, so a revision caused by one change cannot
// hide a road that gives none. The plan is first brought to a settled and saved state, then
// changed once, and the revision and the unsaved mark are compared with that state.
TEST(PlanRevisionWalk, EveryProjectFieldChangedByItsRoadGivesANewRevision) {
    struct Road {
        const char* field;
        std::function<void(AppStateRes&)> change;
        // False for a field that must give a new revision but is not expected to set the unsaved
        // mark. Only active_group uses it, and for that road the mark is left unchecked rather
        // than required to be off.
        bool in_project_digest = true;
    };
    // An ASSERT inside one of these lambdas leaves the lambda only. The loop below still runs its
    // frames and checks for that road, so a failed operation can be followed by a second failure
    // about the revision.
    const Road roads[] = {
        {"model_path", [](AppStateRes& s) { s.model_path = "other.step"; }},
        {"model_name", [](AppStateRes& s) { s.model_name = "other"; }},
        {"points (ORTAK Z)", [](AppStateRes& s) { ASSERT_TRUE(set_branch_common_z(s, 2, -5.0f)); }},
        {"points, next_id (a pick)", [](AppStateRes& s) { ASSERT_TRUE(add_point_from_pick(s, {10, 30, 0}, {0, 0, 1})); }},
        {"circles", [](AppStateRes& s) { s.circles.push_back(CircleFeature{.id = 90, .name = "Daire 9"}); }},
        {"widths", [](AppStateRes& s) { s.widths.push_back(WidthFeature{.id = 91, .name = "Genişlik 9"}); }},
        {"cylinders", [](AppStateRes& s) { s.cylinders.push_back(CylinderFeature{.id = 92, .name = "Silindir 9"}); }},
        {"spheres", [](AppStateRes& s) { s.spheres.push_back(SphereFeature{.id = 93, .name = "Küre 9"}); }},
        {"planes", [](AppStateRes& s) { s.planes.push_back(PlaneFeature{.id = 94, .name = "Düzlem 9"}); }},
        {"next_feature_id", [](AppStateRes& s) { s.next_feature_id += 1; }},
        {"params.stylus_r (machine choice)", [](AppStateRes& s) { select_active_machine(s, 1, ProbeLibraryPlaces{}); }},
        {"params.stylus_r (stylus choice)",
         [](AppStateRes& s) {
             // Machine 0 is the active one and starts with R1. Naming R3 changes the machine
             // alone; the library call after it looks the new name up, and its result must say
             // that the stylus was found.
             s.machines[0].stylus_name = "R3";
             EXPECT_TRUE(load_probe_library(s, ProbeLibraryPlaces{}).stylus_found);
         }},
        {"params.approach, retract", [](AppStateRes& s) { set_probe_distances(s, 22.0f, 3.0f); }},
        {"params.overtravel", [](AppStateRes& s) { s.params.overtravel = 4.0f; }},
        {"params.rapid_f", [](AppStateRes& s) { s.params.rapid_f = 2000.0f; }},
        {"params.probe_f", [](AppStateRes& s) { s.params.probe_f = 100.0f; }},
        {"params.probe_cmd", [](AppStateRes& s) { s.params.probe_cmd = "MEAS=2 G01"; }},
        {"params.tool_mode", [](AppStateRes& s) { s.params.tool_mode = "number"; }},
        {"params.tool_value", [](AppStateRes& s) { s.params.tool_value = "31"; }},
        {"params.frame_mode", [](AppStateRes& s) { choose_frame_mode(s, "tcp"); }},
        {"params.hole_pass_mode", [](AppStateRes& s) { s.params.hole_pass_mode = "safe_z"; }},
        {"wcs_origin", [](AppStateRes& s) { set_wcs_origin(s, {1, 2, 3}); }},
        {"wcs_rx, wcs_ry, wcs_rz", [](AppStateRes& s) { set_wcs_rotation(s, 1, 2, 3); }},
        {"wcs_zero_set", [](AppStateRes& s) { define_wcs_zero_at_model_origin(s); }},
        {"groups", [](AppStateRes& s) { s.groups[1].report_enabled = true; }},
        {"saved_code (a hand edit kept)",
         [](AppStateRes& s) {
             // The text has to be in shown_code before the save, which takes no text of its own.
             s.shown_code = "G0 X0";
             save_manual_edit(s);
         }},
        {"feature_tols", [](AppStateRes& s) { s.feature_tols.push_back(FeatureTol{}); }},
        {"saved_code_digest", [](AppStateRes& s) { s.saved_code_digest = 77; }},
        {"model_digest", [](AppStateRes& s) { s.model_digest = 78; }},
        {"branch_order", [](AppStateRes& s) { ASSERT_TRUE(move_plan_entry(s, PlanEntryRef{U'g', 1}, 1)); }},
        {"active_group", [](AppStateRes& s) { s.active_group = 2; }, false},
        {"run_history (report import)",
         [](AppStateRes& s) {
             os::ScriptedDialogs dialogs;
             dialogs.yes_no_answers = {true};  // a report of one point of four: imported all the same
             // The reported X and Y are those of the first point, id 5 at (20, 20, 0), and the
             // deviation agrees with the values: 0.01 - 0 = 0.01.
             ASSERT_TRUE(import_results_text(s, "r.txt", "NOKTA 1: X=20 Y=20 Z=0.01 NOM=0 FARK=0.01\n", 0, dialogs));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.field);
        Shell w;
        revision_plan(w.state);
        w.frame();
        w.frame();
        // Taken after two frames, so whatever the frames themselves write into the project is
        // already part of the digest that counts as saved.
        w.state.saved_project_digest = state_project_digest(w.state);
        w.frame();
        // The plan must read as saved here, otherwise the unsaved mark expected at the end would
        // prove nothing about the road.
        ASSERT_FALSE(has_unsaved_changes_for_frame(w.state));
        const std::uint64_t before = plan_revision(w.state);
        road.change(w.state);
        w.frame();
        // The revision only has to differ; no order between old and new values is assumed.
        EXPECT_NE(plan_revision(w.state), before);
        w.frame();
        expect_no_stale_plan_reads();
        if (road.in_project_digest) EXPECT_TRUE(has_unsaved_changes_for_frame(w.state));
    }
}

TEST(PlanRevisionWalk, AMachineWithAnotherBallRadiusRefreshesTheClearancesAtOnce) {
    Shell w;
    revision_plan(w.state);
    w.frame();
    // A point on the hole's wall looks across the Ø8 hole: 8 mm free, less the ball and 1 mm.
    ASSERT_TRUE(w.state.points[3].clearance);
    // With the R1 stylus: 8 - 1 - 1 = 6. It is the ball's radius that is taken off, not its
    // diameter, which would leave 5.
    EXPECT_NEAR(*w.state.points[3].clearance, 6.0f, 0.05f);
    select_active_machine(w.state, 1, ProbeLibraryPlaces{});
    // Checked before the next frame, because the choice of machine itself must bring in the new
    // radius.
    EXPECT_EQ(w.state.params.stylus_r, 3.0f);
    w.frame();
    ASSERT_TRUE(w.state.points[3].clearance);
    // With the R3 stylus: 8 - 3 - 1 = 4. A single frame after the choice has to be enough; a
    // clearance kept from the old radius would still read 6.
    EXPECT_NEAR(*w.state.points[3].clearance, 4.0f, 0.05f);
    expect_no_stale_plan_reads();
}
