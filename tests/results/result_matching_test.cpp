/*
 * Ties the numbered points of a measurement run to plan points and judges how far each lies from
 * its nominal along the normal. match_results turns positions reported in a tilted plane back into
 * model coordinates first, which it does only if the run's frame_digest equals
 * current_plan_digest; a run must therefore be stamped while its plan is current. The matches feed
 * the per-point status map, the status counts and the rows of the best-fit view. Several tests
 * change the plan after stamping to see which results may still be judged.
 */
#include "results/result_matching.h"

#include "app/app_state.h"
#include "machine/machine.h"
#include "plan/tilt_rotation.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using plan_fixtures::five_axis_branch;
using plan_fixtures::in_branch;
using plan_fixtures::point;

namespace {

// Carries no nominal or deviation, so whatever the tests see as a deviation was worked out from
// position and normal.
MeasuredPoint measured(std::uint64_t n, Vec3 p) { return {n, p.x, p.y, p.z, std::nullopt, std::nullopt}; }

// A plan of three points: one on a plane tilted 45° about X (in a 5-axis branch), one on the top
// face with a normal of length 2, one without a normal.
AppStateRes tilted_plan(const std::string& control) {
    AppStateRes state;
    state.params.frame_mode = "cycle800";
    Machine machine;
    machine.control_unit = control;
    state.machines.push_back(machine);
    state.active_machine = 0;
    const float s = std::sqrt(0.5f);
    // The axis has length √2 while the point's normal below has length 1; both point the same way.
    state.groups.push_back(five_axis_branch(100, {10, 0, 5}, {0, -1, 1}));
    // From the pivot (10, 0, 5) the point is (0, -3, 3) away, which is 3·√2 = 4.2426 along its
    // normal. Its tilted coordinates are therefore (0, 0, 4.2426).
    state.points.push_back(in_branch(point(7, {10, -3, 8}, {0, -s, s}), 100));
    state.points.push_back(point(8, {1, 2, 3}, {0, 0, 2}));
    // Without a normal there is no direction to measure along, so this point can be matched but
    // never judged.
    state.points.push_back(point(9, {4, 4, 4}, {0, 0, 0}));
    return state;
}

}  // namespace

TEST(ResultMatching, ClassifiesDeviationsAgainstTheBand) {
    struct Case { std::optional<float> deviation; float stored_tolerance; ResultStatus expected; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With tolerance 0.05 and ratio 0.7 the warning zone starts above 0.035 and ends at 0.05; both
    // edges belong to the milder status, and the sign plays no part. A stored tolerance of -1 or
    // NaN falls back to 0.05. A NaN deviation fails, while a missing one is unknown.
    const Case cases[] = {
        {0.035f, 0.05f, ResultStatus::Pass},     {-0.0351f, 0.05f, ResultStatus::Warning},
        {0.05f, 0.05f, ResultStatus::Warning},   {0.0501f, 0.05f, ResultStatus::Fail},
        {0.0501f, -1.0f, ResultStatus::Fail},    {0.035f, -1.0f, ResultStatus::Pass},
        {0.035f, nan, ResultStatus::Pass},       {nan, 0.05f, ResultStatus::Fail},
        {std::nullopt, 0.05f, ResultStatus::Unknown}, {0.09f, 0.1f, ResultStatus::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.deviation.value_or(-99) << " at " << c.stored_tolerance);
        // The ratio 0 passed here is not usable and is replaced by 0.7, just as NaN is in the last
        // check.
        EXPECT_EQ(classify_deviation(c.deviation, general_band(c.stored_tolerance, 0.0f)), c.expected);
    }
    EXPECT_EQ(general_band(0.0f, nan), (GeneralBand{0.05f, 0.7f}));
}

TEST(ResultMatching, TiesReportNumbersToPlanPointsAndTurnsTiltedPointsBack) {
    AppStateRes state = tilted_plan("siemens");
    MeasurementRun run;
    // Point 1 in its tilted plane (Rx(45°)): 0.02 mm outside the surface lies on the local Z axis,
    // 3·√2 + 0.02 above the pivot.
    run.points = {measured(1, {0, 0, float(3.0 * std::sqrt(2.0) + 0.02)}), measured(2, {1, 2, 2.96f}),
                  measured(3, {4, 4, 4}), measured(0, {0, 0, 0}), measured(4, {0, 0, 0}), measured(2, {1, 2, 3.01f})};
    // The stamp has to match the plan, otherwise point 1 could not be turned back and would have
    // no deviation.
    run.frame_digest = current_plan_digest(state);
    const std::vector<MatchedPoint> matched = match_results(state, run);
    ASSERT_EQ(matched.size(), 4u);  // numbers 0 and 4 name no plan point

    EXPECT_EQ(matched[0].point_id, 7u);
    EXPECT_EQ(matched[0].plan_number, 1u);
    EXPECT_TRUE(matched[0].framed);
    EXPECT_TRUE(matched[0].frame_applied);
    // Turned back, the touch must lie 0.02 outside the plan point along the normal, in model
    // coordinates.
    plan_fixtures::expect_vec_near(matched[0].measured, Vec3{10, -3, 8} + 0.02f * matched[0].normal, 1e-5f);
    EXPECT_NEAR(*matched[0].deviation, 0.02f, 1e-5f);

    // The normal of length 2 is brought to length 1 before use; taken as it is, it would double
    // the deviation 2.96 - 3 = -0.04.
    EXPECT_EQ(matched[1].normal, (Vec3{0, 0, 1}));
    EXPECT_NEAR(*matched[1].deviation, -0.04f, 1e-6f);
    EXPECT_FALSE(matched[1].framed);
    EXPECT_EQ(matched[2].normal, Vec3{});
    EXPECT_FALSE(matched[2].deviation);
    EXPECT_EQ(matched[3].point_id, 8u);  // a second line for the same point is kept
    EXPECT_EQ(matched[3].plan_number, 2u);

    // The status map keeps the later line of a point; a point without a normal is unknown.
    state.current_results = run;
    const std::uint32_t revision = state.point_revision;
    point_status_map(state);
    EXPECT_EQ(state.point_revision, revision + 1);
    // Point 8 was reported at 2.96 and then at 3.01. The later line counts, with a deviation of
    // 0.01.
    EXPECT_EQ(state.result_status,
              (std::map<std::uint64_t, ResultStatus>{{7, ResultStatus::Pass}, {8, ResultStatus::Pass}, {9, ResultStatus::Unknown}}));
}

TEST(ResultMatching, EachControlsWorkingPlaneIsTurnedBackItsOwnWay) {
    for (const char* control : {"siemens", "fanuc", "heidenhain"}) {
        SCOPED_TRACE(control);
        AppStateRes state = tilted_plan(control);
        const std::vector<std::optional<PointTilt>> tilts =
            point_tilt_angles(state.params.frame_mode, state.points, state.groups);
        // The tilts are listed in plan order, so entry 0 belongs to the first point; it must exist
        // before it is dereferenced below.
        ASSERT_TRUE(tilts[0]);
        // The control reports the touch in its own tilted coordinates.
        const Vec3 touch = Vec3{10, -3, 8} + Vec3{0, -0.03f, 0.03f};
        // The forward transform for the same control produces the report, so matching has to undo
        // exactly that turn to get the touch back.
        const Vec3 local = tilt_transform_for_control(&state.machines[0], touch, tilts[0]->pivot, tilts[0]->angle_a,
                                                      tilts[0]->angle_b);
        MeasurementRun run;
        run.points = {measured(1, local)};
        run.frame_digest = current_plan_digest(state);
        const std::vector<MatchedPoint> matched = match_results(state, run);
        ASSERT_EQ(matched.size(), 1u);
        plan_fixtures::expect_vec_near(matched[0].measured, touch, 1e-5f);
        EXPECT_NEAR(*matched[0].deviation, 0.03f * std::sqrt(2.0f), 1e-5f);
    }
}

TEST(ResultMatching, FramedPointsOfAStaleRunAreNotEvaluated) {
    AppStateRes state = tilted_plan("siemens");
    const Vec3 local{0, 0, 4.3f};
    MeasurementRun run;
    // frame_digest stays empty here, which is different from carrying the digest of another plan.
    run.points = {measured(1, local), measured(2, {1, 2, 3})};
    // Imported while the code on screen was not generated from the plan: only the framed point
    // cannot be placed; the untilted one is judged.
    const std::vector<MatchedPoint> matched = match_results(state, run);
    ASSERT_EQ(matched.size(), 2u);
    EXPECT_TRUE(matched[0].framed);
    EXPECT_FALSE(matched[0].frame_applied);
    EXPECT_FALSE(matched[0].deviation);
    // A position that cannot be turned back is handed on as reported, still in tilted coordinates;
    // frame_applied tells a reader of the result which kind it holds.
    EXPECT_EQ(matched[0].measured, local);
    EXPECT_EQ(matched[1].deviation, 0.0f);
    // No stamp means nothing is known about a change, so the untilted point is judged and not
    // marked.
    EXPECT_FALSE(matched[1].plan_changed);
    state.current_results = run;
    const PointStatusCounts counts = count_point_statuses(apply_fit_to_results(state), general_band(state));
    // Pass is counted in the first slot and Unknown in the last: the flat point passes, the framed
    // one stays open.
    EXPECT_EQ(counts.by_status, (std::array<std::uint64_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ(counts.framed_unevaluated, 1u);
    EXPECT_EQ(counts.framed_evaluated, 0u);
    EXPECT_EQ(counts.plan_changed, 0u);

    // With TCP the control reports model coordinates: nothing is framed.
    state.params.frame_mode = "tcp";
    const std::vector<MatchedPoint> tcp = match_results(state, run);
    EXPECT_FALSE(tcp[0].framed);
    // The same numbers are now taken as model coordinates. (0, 0, 4.3) is about -4.74 from the
    // plan point along the normal, so only the presence of a deviation is of interest.
    EXPECT_TRUE(tcp[0].deviation);
}

TEST(ResultMatching, ARunStampedWithAnEarlierPlanJudgesNoPoint) {
    AppStateRes state = tilted_plan("siemens");
    MeasurementRun run;
    run.points = {measured(1, {0, 0, 4.3f}), measured(2, {1, 2, 3})};
    run.frame_digest = current_plan_digest(state);
    state.current_results = run;
    point_status_map(state);
    EXPECT_EQ(state.result_status.at(state.points[1].id), ResultStatus::Pass);

    // A point inserted before the others: report number 2 would now name another point.
    ProbePoint inserted = state.points[1];
    inserted.id = 77;
    // The plan order becomes 7, 77, 8, 9, so report number 2 leads to id 77 although id 8 was
    // measured.
    state.points.insert(state.points.begin() + 1, inserted);
    const std::vector<MatchedPoint> matched = match_results(state, run);
    ASSERT_EQ(matched.size(), 2u);
    // Number 1 still names the same unmoved point, yet it is not judged either: the digest vouches
    // for the plan as a whole, not for single points.
    for (const MatchedPoint& m : matched) {
        EXPECT_TRUE(m.plan_changed);
        EXPECT_FALSE(m.deviation);
    }
    const PointStatusCounts counts = count_point_statuses(apply_fit_to_results(state), general_band(state));
    EXPECT_EQ(counts.by_status, (std::array<std::uint64_t, 4>{0, 0, 0, 2}));
    EXPECT_EQ(counts.plan_changed, 2u);
    // The framed point is counted under plan_changed and not a second time here.
    EXPECT_EQ(counts.framed_unevaluated, 0u);

    // The viewport's statuses follow at once; a second refresh changes nothing.
    const std::uint32_t revision = state.point_revision;
    EXPECT_TRUE(refresh_point_status_map(state));
    EXPECT_EQ(state.point_revision, revision + 1);
    for (const auto& [id, status] : state.result_status) EXPECT_EQ(status, ResultStatus::Unknown) << id;
    // Returning false and leaving the revision alone spares users of the revision a pointless
    // rebuild.
    EXPECT_FALSE(refresh_point_status_map(state));
    EXPECT_EQ(state.point_revision, revision + 1);
}

TEST(ResultMatching, PlanDigestFollowsControlOrderAndTiltsOnly) {
    AppStateRes state = tilted_plan("siemens");
    const std::uint64_t base = current_plan_digest(state);
    state.points[1].pos = {5, 5, 5};  // a point without a tilt may move
    EXPECT_EQ(current_plan_digest(state), base);
    state.machines[0].control_unit = "fanuc";
    EXPECT_NE(current_plan_digest(state), base);
    // Each change is taken back before the next, so that every comparison tests one difference.
    // The index 3 below may stay, as it gives the same digest.
    state.machines[0].control_unit = "siemens";
    state.active_machine = 3;  // outside the list: the Siemens default
    EXPECT_EQ(current_plan_digest(state), base);
    state.groups[0].frame_pivot = Float3{10, 0, 6};
    EXPECT_NE(current_plan_digest(state), base);
    state.groups[0].frame_pivot = Float3{10, 0, 5};
    // Neither of the two has a tilt, but swapping them changes which point a report number names.
    std::swap(state.points[1], state.points[2]);
    EXPECT_NE(current_plan_digest(state), base);
}

TEST(ResultMatching, BestFitViewReexpressesDeviations) {
    AppStateRes state;
    state.points = {point(1, {0, 0, 10}, {0, 0, 1}), point(2, {5, 0, 3}, {1, 0, 0})};
    MeasurementRun run;
    // Both measurements are the nominal moved by (0.2, -0.1, 0.05). The first normal sees 0.05 of
    // it along Z, the second 0.2 along X, and taking out the fit's translation leaves 0 for both.
    run.points = {measured(1, {0.2f, -0.1f, 10.05f}), measured(2, {5.2f, -0.1f, 3.05f})};
    state.current_results = run;
    BestFitResult fit;
    // The mean of the two nominals: (0 + 5) / 2 = 2.5 in X and (10 + 3) / 2 = 6.5 in Z.
    fit.centroid = {2.5f, 0, 6.5f};
    fit.translation = {0.2f, -0.1f, 0.05f};
    state.best_fit = fit;

    std::vector<PointResult> rows = apply_fit_to_results(state);
    EXPECT_EQ(rows[0].shown_deviation, rows[0].deviation);  // the view is off
    EXPECT_NEAR(*rows[1].shown_deviation, 0.2f, 1e-6f);
    state.show_fit_deviations = true;
    rows = apply_fit_to_results(state);
    EXPECT_NEAR(*rows[0].shown_deviation, 0.0f, 1e-6f);
    EXPECT_NEAR(*rows[1].shown_deviation, 0.0f, 1e-6f);
    state.current_results.reset();
    // Without a shown run there are no rows, even though a fit is still stored and its view is on.
    EXPECT_TRUE(apply_fit_to_results(state).empty());
}
