#include "collision/state_collision.h"

#include "app/app_state.h"
#include "tests/feature_fit/test_surfaces.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The wall x 0 and the top z 20 of a box 40 × 30 × 20 at the origin; point 7 in a 5-axis branch
// whose frame axis (and the point's normal) point along +x.
AppStateRes state_with_tilted_point() {
    AppStateRes state;
    LoadedMesh box;
    test_surfaces::add_grid(box, 1, 1, test_surfaces::plane_surface({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 30, 20));
    test_surfaces::add_grid(box, 1, 1, test_surfaces::plane_surface({0, 0, 20}, {1, 0, 0}, {0, 1, 0}, 40, 30));
    test_surfaces::finish_mesh(box);
    state.mesh = box;
    state.params.frame_mode = "trans_rot";
    state.groups = {plan_fixtures::five_axis_branch(3, {0, 15, 10}, {1, 0, 0})};
    state.points = {plan_fixtures::in_branch(plan_fixtures::point(7, {0, 15, 10}, {1, 0, 0}), 3)};
    return state;
}

SimStep step_of(std::optional<std::uint64_t> point_id, SimStepKind kind = SimStepKind::Position) {
    return SimStep{point_id, std::nullopt, "", {}, kind};
}

}  // namespace

TEST(StepToolAxis, TiltFrameOfTheStepsPointOrPlusZ) {
    AppStateRes state = state_with_tilted_point();
    plan_fixtures::expect_vec_near(step_tool_axis(state, step_of(7)), {1, 0, 0});
    EXPECT_EQ(step_tool_axis(state, step_of(std::nullopt)), (Vec3{0, 0, 1}));
    EXPECT_EQ(step_tool_axis(state, step_of(8)), (Vec3{0, 0, 1}));
    state.params.frame_mode = "none";
    EXPECT_EQ(step_tool_axis(state, step_of(7)), (Vec3{0, 0, 1}));
}

TEST(ProbeOfState, StylusSettingsWithFallbacks) {
    AppStateRes state;
    const ProbeModel unset = probe_of_state(state);
    EXPECT_EQ(unset.stylus.ball_radius, 1.5f);
    EXPECT_EQ(unset.stylus.length, 50.0f);
    EXPECT_EQ(unset.stylus.shank_radius, 2.5f);
    EXPECT_EQ(unset.body, default_probe_body());
    state.ball_radius = 2.0f;
    state.stylus_length = 75.0f;
    state.stylus_diameter = 3.0f;
    const ProbeModel set = probe_of_state(state);
    EXPECT_EQ(set.stylus.ball_radius, 2.0f);
    EXPECT_EQ(set.stylus.length, 75.0f);
    EXPECT_EQ(set.stylus.shank_radius, 1.5f);
}

// Towards the wall with the stylus lying along the point's axis +x, its shank reaches the wall 50 mm
// ahead of the ball; a step without a point keeps the stylus upright and passes.
TEST(CheckProbeCollisionOnState, MovesAlongTheToolAxisOfTheStepsPoint) {
    const AppStateRes state = state_with_tilted_point();
    const ProbeModel probe = probe_of_state(state);
    const std::vector<SimStep> steps{step_of(std::nullopt), step_of(7, SimStepKind::Transit)};
    const Vec3 from{-60, 15, 10}, to{-20, 15, 10};
    const CollisionCheck tilted = check_probe_collision(state, probe, steps, 1, from, to, from);
    ASSERT_TRUE(tilted.collision);
    EXPECT_EQ(tilted.collision->part, ProbePart::Shank);
    EXPECT_FALSE(check_probe_collision(state, probe, steps, 0, from, to, from).collision);
    AppStateRes without_model = state;
    without_model.mesh.reset();
    EXPECT_FALSE(check_probe_collision(without_model, probe, steps, 1, from, to, from).collision);
    EXPECT_FALSE(check_probe_collision(state, probe, steps, 2, from, to, from).collision);
}
