#include "plan/active_frame.h"

#include "app/app_state.h"
#include "plan/tilt_rotation.h"
#include "plan_fixtures.h"

#include <gtest/gtest.h>

using namespace plan_fixtures;

namespace {

// Branch 1: 5-axis frame branch (pivot (10, 0, 0), axis (0, 0, 1)) with points 1 and 2.
// Branch 2: ordinary branch with point 3 (no tilt). Point 4: ring point of circle 30 with its own
// exit axis (0, 0.6, 0.8); point 5 the next point of that ring.
AppStateRes framed_plan(std::string frame_mode) {
    AppStateRes s;
    s.params.frame_mode = std::move(frame_mode);
    s.groups = {five_axis_branch(1, {10, 0, 0}, {0, 0, 1}), branch(2)};
    s.points = {in_branch(point(1, {1, 1, 1}, {0, 0, -1}), 1), in_branch(point(2, {2, 2, 2}, {0, 0, -1}), 1),
                in_branch(point(3), 2), point(4, {5, 6, 7}, {0, -0.6f, -0.8f}), point(5, {6, 6, 7})};
    for (std::size_t i : {3u, 4u}) {
        s.points[i].exit_axis = Vec3Xyz{0, 0.6f, 0.8f};
        s.points[i].feature_id = 30;
    }
    s.circles.push_back(CircleFeature{});
    s.circles[0].id = 30;
    s.circles[0].point_ids = {4, 5};
    s.circles.push_back(CircleFeature{});
    s.circles[1].id = 31;
    return s;
}

void select(AppStateRes& s, std::uint8_t kind, std::uint64_t id) { s.selection = Selection{kind, id}; }

}  // namespace

TEST(ActiveFrame, NoneWithoutSelectionAnchorOrTilt) {
    AppStateRes s = framed_plan("cycle800");
    EXPECT_FALSE(resolve_active_frame(s));
    select(s, 1, 31);  // a circle without points
    EXPECT_FALSE(resolve_active_frame(s));
    select(s, 0, 3);  // measured without a tilted plane
    EXPECT_FALSE(resolve_active_frame(s));
    select(s, 6, 2);  // ordinary branch whose first point is not tilted
    EXPECT_FALSE(resolve_active_frame(s));
    select(s, 9, 1);  // unknown selection kind
    EXPECT_FALSE(resolve_active_frame(s));
}

TEST(ActiveFrame, BranchPointFrameWithTheAxisTurnedToTheProbedSide) {
    AppStateRes s = framed_plan("cycle800");
    select(s, 0, 2);
    const std::optional<ActiveFrame> frame = resolve_active_frame(s);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->origin, (Vec3{10, 0, 0}));
    expect_vec_near(frame->z_axis, {0, 0, -1});
    EXPECT_TRUE(frame->branch_frame);
    EXPECT_TRUE(frame->rotation_output);
    EXPECT_FALSE(frame->tcp);

    // Without rotation output the frame is the same, only flagged.
    s.params.frame_mode = "none";
    const std::optional<ActiveFrame> shown = resolve_active_frame(s);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->rotation_output);
    ActiveFrame same = *shown;
    same.rotation_output = true;
    EXPECT_EQ(same, *frame);
    EXPECT_EQ(s.params.frame_mode, "none");

    // A switched-off branch's point is not measured; selecting the point gives nothing, selecting
    // the branch gives its own unturned frame.
    s.groups[0].measure_off = true;
    EXPECT_FALSE(resolve_active_frame(s));
    select(s, 6, 1);
    const std::optional<ActiveFrame> branch_frame = resolve_active_frame(s);
    ASSERT_TRUE(branch_frame);
    EXPECT_EQ(branch_frame->origin, (Vec3{10, 0, 0}));
    expect_vec_near(branch_frame->z_axis, {0, 0, 1});
    EXPECT_TRUE(branch_frame->branch_frame);
}

TEST(ActiveFrame, SelectedBranchWithoutPointsUsesItsOwnFrame) {
    AppStateRes s = framed_plan("tcp");
    s.groups.push_back(five_axis_branch(8, {1, 2, 3}, {0, -2, 0}));
    select(s, 6, 8);
    const std::optional<ActiveFrame> frame = resolve_active_frame(s);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->origin, (Vec3{1, 2, 3}));
    expect_vec_near(frame->z_axis, {0, -1, 0});
    EXPECT_NEAR(frame->angle_a, 90.0f, 1e-4f);
    EXPECT_TRUE(frame->branch_frame && frame->tcp);

    s.groups.back().frame_axis = Float3{0, 0, 0};
    EXPECT_FALSE(resolve_active_frame(s));
    s.groups.back().frame_axis = Float3{0, 0, 1};
    s.groups.back().purpose = "wcs";
    EXPECT_FALSE(resolve_active_frame(s));
}

TEST(ActiveFrame, FeatureFrameOfTheRunFollowsTheActiveMachinesRotation) {
    AppStateRes s = framed_plan("tcp");
    select(s, 1, 30);
    const std::optional<ActiveFrame> siemens = resolve_active_frame(s);
    ASSERT_TRUE(siemens);
    EXPECT_EQ(siemens->origin, (Vec3{5, 6, 7}));
    expect_vec_near(siemens->z_axis, {0, 0.6f, 0.8f});
    EXPECT_TRUE(siemens->tcp);
    EXPECT_FALSE(siemens->branch_frame);

    select(s, 0, 5);  // the second point of the run shares the first one's pivot
    EXPECT_EQ(resolve_active_frame(s), siemens);

    s.machines.resize(2);
    s.machines[1].control_unit = "fanuc";
    s.active_machine = 1;
    const std::optional<ActiveFrame> fanuc = resolve_active_frame(s);
    ASSERT_TRUE(fanuc);
    expect_vec_near(fanuc->z_axis, siemens->z_axis);
    EXPECT_EQ(fanuc->x_axis, tilt_axes_for_control(ControlKind::Fanuc, siemens->angle_a, siemens->angle_b).x_axis);
    EXPECT_GT(length(fanuc->x_axis - siemens->x_axis), 0.1f);

    s.active_machine = 2;  // beyond the list: no machine, Siemens
    EXPECT_EQ(resolve_active_frame(s), siemens);
}
