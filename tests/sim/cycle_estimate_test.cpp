#include "sim/cycle_estimate.h"

#include "app/app_state.h"
#include "machine/control_conversion.h"
#include "machine/sample_machines.h"
#include "tests/codegen/golden_reference_plan.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

ProbePoint ring_point(std::uint64_t id, Vec3 pos, Vec3 normal) {
    ProbePoint p = point(id, pos, normal);
    p.hole_ring = true;
    p.feature_id = 40;
    p.ring_center = Float3{50, 30, 10};
    p.exit_axis = Vec3Xyz{0, 0, 1};
    p.exit_dist = 15;
    return p;
}

// The reference plan on a block 100 × 60 × 20 (top at z 20), approach 10, so the safe height is 30:
// a point on the top, one on the side face x = 100, three points of a hole ring around (50, 30, 10)
// (the ring centre is their approach and retreat, the exit climbs 15 up the hole axis), and two
// points on the face y = 60 in a tilted 5-axis branch.
AppStateRes reference_plan() {
    AppStateRes s;
    s.mesh = model_with_box({0, 0, 0}, {100, 60, 20});
    s.params.approach = 10;
    s.params.frame_mode = "tcp";
    s.points = {point(1, {20, 20, 20}, {0, 0, 1}, "-Z"),
                point(2, {100, 30, 10}, {1, 0, 0}),
                ring_point(3, {55, 30, 10}, {-1, 0, 0}),
                ring_point(4, {50, 35, 10}, {0, -1, 0}),
                ring_point(5, {45, 30, 10}, {1, 0, 0}),
                in_branch(point(6, {80, 60, 15}, {0, 1, 0}), 7),
                in_branch(point(8, {90, 60, 5}, {0, 1, 0}), 7)};
    s.groups = {five_axis_branch(7, {80, 60, 20}, {0, 1, 1})};
    return s;
}

// The rapid lengths of the reference plan, point by point (move in + retract + way out), and the
// probing length: each point is probed over the approach distance (10), the ring points over their
// radius (5).
const float top_point = 0 + 10 + 0;                                       // descent 30 → 30
const float side_point = (0 + std::sqrt(90.0f * 90 + 10 * 10) + 20) + 10 + 20;  // across, down 20; up 20
const float ring_single_pass = (0 + 60 + 20) + 5 + (0 + 5) + (0 + 5) + (15 + 5);
const float tilted_points = (0 + 50 + 15) + 10 + 15 + (0 + 10 + 25) + 10 + 25;
const float reference_rapid = top_point + side_point + ring_single_pass + tilted_points;  // 425.554
const float reference_probing = 10 + 10 + 5 + 5 + 5 + 10 + 10;

AppStateRes with_machine(AppStateRes s, const char* control, float rapid_mm_min, float tool_change_s) {
    Machine m = machine_for_control(control);
    m.rapid_mm_min = rapid_mm_min;
    m.tool_change_s = tool_change_s;
    s.machines = {m};
    s.active_machine = 0;
    return s;
}

} // namespace

// The reference plan on each control: the rapid feed is the machine's own only where its rapid
// line sets no feed (Heidenhain "FMAX"); Fanuc and Siemens rapid lines carry "F{F}" and move at the
// parameters' rapid_f (1000). Probing at 200 mm/min, 1 s per touch, 5 s for the one tilted branch.
TEST(CycleEstimate, ReferencePlanPerControl) {
    ASSERT_NEAR(reference_rapid, 425.554f, 1e-3f);
    struct Case {
        const char* name;
        AppStateRes state;
        float rapid_feed;
        float tool_change;
    };
    const AppStateRes plan = reference_plan();
    const std::vector<Case> cases = {
        {"fanuc", with_machine(plan, "fanuc", 24000, 4), 1000, 4},
        {"siemens", with_machine(plan, "siemens", 12000, 8), 1000, 8},
        {"heidenhain", with_machine(plan, "heidenhain", 15000, -3), 15000, 0},
        {"no machine", plan, 1000, 0},
        {"machine without a rapid feed", with_machine(plan, "heidenhain", 0, 2), 1000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CycleEstimate> e = estimate_cycle_time(c.state);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->touch_count, 7u);
        EXPECT_EQ(e->rotation_count, 1u);
        EXPECT_EQ(e->left_out_points, 0u);
        EXPECT_NEAR(e->rapid_mm, reference_rapid, 1e-3f);
        EXPECT_NEAR(e->probe_mm, reference_probing, 1e-4f);
        const float expected = c.tool_change + 7 * 1.0f + 60 * reference_probing / 200 + 60 * reference_rapid / c.rapid_feed + 5;
        EXPECT_NEAR(e->total_s, expected, 1e-3f);
    }
    // Fanuc by hand: 4 + 7 + 16.5 + 25.533 + 5.
    EXPECT_NEAR(estimate_cycle_time(cases[0].state)->total_s, 58.033f, 1e-3f);
}

TEST(CycleEstimate, HolePassModeSafeZLeavesTheRingAfterEveryPoint) {
    AppStateRes s = reference_plan();
    s.params.hole_pass_mode = "safe_z";
    // Each of the three ring points now climbs out (15 + 5) and the next comes down again (20).
    const float ring_safe_z = (0 + 60 + 20) + 5 + 20 + 2 * ((0 + 0 + 20) + 5 + 20);
    EXPECT_NEAR(estimate_cycle_time(s)->rapid_mm, reference_rapid - ring_single_pass + ring_safe_z, 1e-3f);
}

TEST(CycleEstimate, OnePointWithoutAModel) {
    AppStateRes s;
    s.params.approach = 5;  // safe height max(5, 10) = 10
    s.params.probe_f = 0;   // taken as 1 mm/min
    s.params.rapid_f = -4;  // taken as 1 mm/min
    s.points = {point(1, {3, 4, 0}, {0, 0, 1}, "-Z")};
    const std::optional<CycleEstimate> e = estimate_cycle_time(s);
    ASSERT_TRUE(e);
    EXPECT_FLOAT_EQ(e->rapid_mm, 5 + 5 + 5);  // down 10 → 5, retract 5, up to 10
    EXPECT_FLOAT_EQ(e->probe_mm, 5);
    EXPECT_FLOAT_EQ(e->total_s, 1 + 60 * 5 + 60 * 15);
    EXPECT_TRUE(std::isfinite(e->total_s));
}

TEST(CycleEstimate, EmptyPlanGivesNoEstimate) {
    AppStateRes s;
    EXPECT_FALSE(estimate_cycle_time(s));
    s.points = {point(1, {0, 0, 0}, {0, 0, 1}, "-Z")};
    s.groups = {branch(1)};
    s.groups[0].measure_off = true;
    s.points[0].branch_id = 1;  // a switched-off branch is not measured
    EXPECT_FALSE(estimate_cycle_time(s));
}

TEST(CycleEstimate, RotationsCountEntriesIntoTiltedFrames) {
    AppStateRes s = reference_plan();
    s.points = {s.points[5], s.points[6]};
    EXPECT_EQ(estimate_cycle_time(s)->rotation_count, 1u);
    s.points.insert(s.points.begin() + 1, point(9, {20, 20, 20}, {0, 0, 1}, "-Z"));
    EXPECT_EQ(estimate_cycle_time(s)->rotation_count, 2u);
    s.params.frame_mode = "none";
    EXPECT_EQ(estimate_cycle_time(s)->rotation_count, 0u);
}

// A point without a safe way in is not written, so it is not timed either; its neighbours join up.
TEST(CycleEstimate, PointsWithoutASafePathAreLeftOut) {
    AppStateRes s = reference_plan();
    AppStateRes without = reference_plan();
    without.points.erase(without.points.begin() + 1);
    s.points[1].normal = {0, 0, 0};  // no probing direction
    const std::optional<CycleEstimate> e = estimate_cycle_time(s);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->left_out_points, 1u);
    EXPECT_EQ(e->touch_count, 6u);
    CycleEstimate expected = *estimate_cycle_time(without);
    expected.left_out_points = 1;
    EXPECT_EQ(*e, expected);
}

// The golden programs' reference plan on every sample machine, by hand (approach 15, safe height
// 45 over the block's top at 30): three top points 15 + (60 + 15) + (54.083 + 15); the hole ring
// entered once (25 + 25 down to its centre, four 10 mm retracts, out 12 + 13); the width points
// (65 + 30 + 15 + 30) and (130 + 30 + 15 + 30); the work-offset corner (109.202 + 15),
// (25 + 30 + 15 + 30), (35.355 + 30 + 15 + 30). On a 5-axis machine the chamfer point in its tilted
// plane adds 112.036 + 7.393 + 15 + 10.456, 15 mm of probing and one rotation. Fanuc and Siemens
// rapid lines set "F{F}" and run at rapid_f 1000; Heidenhain's FMAX at the machine's rapid feed.
TEST(CycleEstimate, GoldenReferencePlanOnEverySampleMachine) {
    struct Case {
        float rapid_mm, probe_mm;
        std::uint64_t touches, rotations;
        float total_s;
    };
    const float plain = 953.640f, tilted = 1098.525f;  // rapid mm
    const std::vector<Case> cases = {
        {plain, 160, 12, 0, 2.5f + 12 + 48 + 57.218f},  // Fanuc 3 axes, tool change 2.5 s
        {plain, 160, 12, 0, 1.6f + 12 + 48 + 57.218f},  // Robodrill, 1.6 s
        {plain, 160, 12, 0, 12 + 48 + 57.218f},         // Fanuc 4 axes
        {plain, 160, 12, 0, 12 + 48 + 57.218f},         // Siemens 3 axes
        {tilted, 175, 13, 1, 13 + 52.5f + 65.912f + 5}, // Siemens head-table
        {tilted, 175, 13, 1, 13 + 52.5f + 65.912f + 5}, // Siemens table-table
        {tilted, 175, 13, 1, 13 + 52.5f + 1.648f + 5},  // TNC 640, 40,000 mm/min
        {tilted, 175, 13, 1, 13 + 52.5f + 2.197f + 5},  // iTNC 530, 30,000 mm/min
    };
    const std::vector<Machine> samples = sample_machines();
    ASSERT_EQ(samples.size(), cases.size());
    for (std::size_t k = 0; k < samples.size(); ++k) {
        SCOPED_TRACE(samples[k].name);
        const std::optional<CycleEstimate> e = estimate_cycle_time(golden_programs::reference_plan(samples[k]));
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->rapid_mm, cases[k].rapid_mm, 2e-3f);
        EXPECT_NEAR(e->probe_mm, cases[k].probe_mm, 1e-3f);
        EXPECT_EQ(e->touch_count, cases[k].touches);
        EXPECT_EQ(e->rotation_count, cases[k].rotations);
        EXPECT_NEAR(e->total_s, cases[k].total_s, 2e-3f);
    }
}
