/*
 * Checks what the simulation shows of the probe: the rotation that lays its mesh along the tool
 * axis, the stacked shank and body segments, the axis at a step, the ball's colour and whether a
 * built probe still fits the state. Segment positions are heights in millimetres from the ball
 * centre. The build check compares the state with what was remembered in the simulation at the
 * last build, so remembering has to come first.
 */
#include "ui/sim/probe_display.h"

#include "app/app_state.h"
#include "collision/probe_geometry.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plan_fixtures;

namespace {

// v turned by the unit quaternion q (v + 2w(q×v) + 2q×(q×v)), written out apart from the code under test.
Vec3 turned(const ProbeRotation& q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    // t holds 2(q×v), so adding t·w and q×t gives the whole formula. For q = (0, 0, 1, 0) and v =
    // (0, 1, 0), t is (-2, 0, 0), q×t is (0, -2, 0) and the result is (0, -1, 0).
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

} // namespace

TEST(ProbeRotation, TurnsTheMeshAxisOntoTheToolAxis) {
    // Every axis has length 1, for example 0.48² + 0.6² + 0.64² = 1; a longer one could not be
    // reached by a pure rotation of the unit Y vector.
    const Vec3 axes[] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0.6f, 0, 0.8f}, {0.48f, -0.6f, 0.64f}};
    for (const Vec3& axis : axes) {
        SCOPED_TRACE(testing::Message() << axis.x << " " << axis.y << " " << axis.z);
        const ProbeRotation q = rotation_from_y(axis);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        expect_vec_near(turned(q, {0, 1, 0}), axis, 1e-5f);
    }
    EXPECT_EQ(rotation_from_y({0, 1, 0}), ProbeRotation{});
    // Opposite to Y the cross product of the two directions vanishes and gives no axis to turn
    // about, so a fixed half turn about Z is expected.
    EXPECT_EQ(rotation_from_y({0, -1, 0}), (ProbeRotation{0, 0, 1, 0}));
}

TEST(ProbeSegments, ShankFromTheBallSurfaceThenTheBodyOnTop) {
    AppStateRes state;  // nothing set: a 50 mm stylus, a 1.5 mm ball, the default body
    const std::vector<ProbeSegmentShape> unset = probe_segments(state);
    ASSERT_EQ(unset.size(), 1u + default_probe_body().size());
    EXPECT_FLOAT_EQ(unset[0].height, 50.0f);
    // The shank starts on the ball's surface at 1.5 and ends at 51.5, which puts its middle at
    // 26.5; the body is then shifted up by that end height.
    EXPECT_FLOAT_EQ(unset[0].centre, 1.5f + 25.0f);
    EXPECT_FLOAT_EQ(unset[0].bottom_radius, 0.55f * 1.5f);  // the shank is never thicker than 0.55 × ball radius
    EXPECT_FLOAT_EQ(unset[1].centre, default_probe_body()[0].centre_height + 51.5f);

    state.stylus_length = 30.0f;
    state.ball_radius = 2.0f;
    state.stylus_diameter = 1.0f;
    ProbeLibraryItem sensor;
    sensor.name = "Konik";
    sensor.cones = {{5.0f, 0.0f, 0.0f, 10.0f}};
    state.probe_library.sensors = {sensor};
    // The sensor is found by its name, so this must equal the library item's; its single cone then
    // replaces the default body.
    state.selected_sensor_name = "Konik";
    const std::vector<ProbeSegmentShape> set = probe_segments(state);
    ASSERT_EQ(set.size(), 2u);
    // Half the 1 mm diameter is below the limit of 0.55 × 2 = 1.1, so the set thickness is kept.
    EXPECT_FLOAT_EQ(set[0].bottom_radius, 0.5f);
    EXPECT_FLOAT_EQ(set[0].centre, 2.0f + 15.0f);
    // The cone sits on the shank's end (32 mm from the ball centre) and narrows to a point.
    EXPECT_FLOAT_EQ(set[1].centre - set[1].height / 2.0f, 32.0f);
    EXPECT_FLOAT_EQ(set[1].bottom_radius, 5.0f);
    EXPECT_FLOAT_EQ(set[1].top_radius, 0.0f);
}

TEST(CurrentToolAxis, FollowsTheTiltOfTheStepsPoint) {
    AppStateRes state;
    state.params.frame_mode = "trans_rot";
    state.groups = {five_axis_branch(3, {0, 15, 10}, {1, 0, 0})};
    state.points = {in_branch(point(7, {0, 15, 10}, {1, 0, 0}), 3)};
    Simulation sim;
    // The first step names no point and gets the upright axis; the second names point 7, whose
    // branch 3 is tilted towards X.
    sim.steps = {{std::nullopt, std::nullopt, "", {}, SimStepKind::Position}, {7, std::nullopt, "", {}, SimStepKind::Approach}};
    EXPECT_EQ(current_tool_axis(sim, state), (Vec3{0, 0, 1}));
    sim.step_index = 1;
    expect_vec_near(current_tool_axis(sim, state), {1, 0, 0});
    sim.step_index = 2;  // past the end
    EXPECT_EQ(current_tool_axis(sim, state), (Vec3{0, 0, 1}));
}

TEST(BallColors, GreenOnTouchElseByView) {
    struct Case {
        SimPhase phase;
        bool detailed;
        std::array<float, 3> base;
    };
    // Touch is green in both views. Otherwise the plain view shows the same blue for approach and
    // retraction, while the detailed view has yellow for approach and red for retraction and for
    // no phase.
    const Case cases[] = {{SimPhase::Touch, false, {0.1f, 0.95f, 0.3f}},        {SimPhase::Touch, true, {0.1f, 0.95f, 0.3f}},
                          {SimPhase::Approaching, false, {0.1f, 0.52f, 1.0f}}, {SimPhase::Retracting, false, {0.1f, 0.52f, 1.0f}},
                          {SimPhase::Approaching, true, {1.0f, 0.85f, 0.0f}},  {SimPhase::None, true, {0.85f, 0.08f, 0.08f}},
                          {SimPhase::Retracting, true, {0.85f, 0.08f, 0.08f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.phase) << " detailed " << c.detailed);
        EXPECT_EQ(ball_colors(c.phase, c.detailed).base, c.base);
    }
}

// The probe is built anew only for a change that shows: stylus length beyond 0.1 mm, ball radius
// beyond 0.01 mm, another sensor name or another toolpath view; the shank diameter alone keeps it.
TEST(ProbeBuildKey, RebuildsOnlyForChangesThatShow) {
    AppStateRes state;
    state.stylus_length = 40.0f;
    state.ball_radius = 1.0f;
    Simulation sim;
    // Nothing has been remembered yet, so a new simulation asks for a build.
    EXPECT_FALSE(probe_build_current(sim, state));
    remember_probe_build(sim, state);
    // No sensor is chosen, so nothing stands before the bar, and the plain toolpath view gives
    // false after it.
    EXPECT_EQ(sim.probe_key, "|false");
    EXPECT_TRUE(probe_build_current(sim, state));

    struct Case {
        const char* what;
        void (*change)(AppStateRes&);
        bool current;
    };
    // The length and radius cases lie on either side of their tolerances: 0.05 and 0.2 around 0.1
    // mm, 0.005 and 0.02 around 0.01 mm.
    const Case cases[] = {
        {"length +0.05", [](AppStateRes& s) { s.stylus_length += 0.05f; }, true},
        {"length +0.2", [](AppStateRes& s) { s.stylus_length += 0.2f; }, false},
        {"ball +0.005", [](AppStateRes& s) { s.ball_radius += 0.005f; }, true},
        {"ball +0.02", [](AppStateRes& s) { s.ball_radius += 0.02f; }, false},
        {"diameter", [](AppStateRes& s) { s.stylus_diameter = 3.0f; }, true},
        {"sensor", [](AppStateRes& s) { s.selected_sensor_name = "TS 460"; }, false},
        {"view", [](AppStateRes& s) { s.toolpath_detailed = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy of the remembered state, so one change cannot add to the
        // next or hide it.
        AppStateRes changed = state;
        c.change(changed);
        EXPECT_EQ(probe_build_current(sim, changed), c.current);
    }
}
