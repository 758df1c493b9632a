/*
 * Checks three plan operations by hand-worked numbers: the default approach and retreat positions
 * of a probe point, the undoable deletion of a point, and the lookup of list indices by branch.
 * The path cases start from the same point on a flat top face and vary one or two of its fields.
 */
#include "plan_ops/plan_edit.h"

#include "app/app_state.h"
#include "app/snapshots.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

ProbePoint minus_z_point() {
    ProbePoint p;
    p.id = 1;
    p.pos = {10, 20, 0};
    p.normal = {0, 0, 1};
    p.dir_mode = "-Z";
    return p;
}

} // namespace

TEST(PlanEdit, DefaultApproachFollowsDistanceRingAndClearance) {
    struct Case {
        const char* name;
        std::optional<float> approach_dist;
        std::optional<float> clearance;
        Vec3 expected;
    };
    // Probing along -Z puts the approach above the point, so z is the distance used. The default
    // 15 is cut to a clearance of 3, while the point's own 7 is kept although it exceeds that
    // clearance.
    const Case cases[] = {
        {"clearance caps the default", std::nullopt, 3.0f, {10, 20, 3}},
        {"unlimited clearance", std::nullopt, std::numeric_limits<float>::infinity(), {10, 20, 15}},
        {"own distance wins", 7.0f, 3.0f, {10, 20, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbePoint p = minus_z_point();
        p.approach_dist = c.approach_dist;
        p.clearance = c.clearance;
        p.approach_pos = Float3{99, 99, 99};  // hand-placed positions are ignored
        const auto both = default_approach_retreat(p, 15.0f);
        ASSERT_TRUE(both) << both.error();
        EXPECT_EQ(both->first, c.expected);
    }
    // The ring centre is 12 away from the point at x 10. The expected x is 10 - 12 = -2; the
    // default distance would have given -5.
    ProbePoint ring = minus_z_point();
    ring.dir_mode = "+X";
    ring.ring_center = Float3{22, 20, 0};
    const auto ring_path = default_approach_retreat(ring, 15.0f);
    ASSERT_TRUE(ring_path) << ring_path.error();
    EXPECT_NEAR(ring_path->first.x, -2.0f, 1e-5);

    ProbePoint broken = minus_z_point();
    broken.dir_mode = "normal";
    broken.normal = {0, 0, 0};
    EXPECT_FALSE(default_approach_retreat(broken, 15.0f));  // never a path into the part
}

TEST(PlanEdit, DeleteIsUndoableAndBranchIndicesFollowTheList) {
    AppStateRes state;
    for (std::uint64_t id : {1, 2, 3}) {
        ProbePoint p;
        p.id = id;
        state.points.push_back(p);
    }
    delete_point(state, 2);
    EXPECT_EQ(state.points.size(), 2u);
    EXPECT_EQ(state.log.back().text, "Nokta 2 silindi.");
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
    ASSERT_TRUE(undo(state));
    ASSERT_EQ(state.points.size(), 3u);
    EXPECT_EQ(state.points[1].id, 2u);

    // Results are positions in the vector, not point ids.
    std::vector<ProbePoint> points(4);
    points[0].branch_id = 5;
    points[2].branch_id = 5;
    points[3].branch_id = 7;
    EXPECT_EQ(branch_point_indices(points, 5), (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(branch_point_indices(points, 9).empty());
}
