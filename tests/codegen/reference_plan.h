// One small measuring plan that the program writer tests of every control share: a plane of three
// reported points with a tolerance alarm, a hole measured as a four-point ring (diameter report), a
// slot width measured as a distance, a work-offset update from the top face, and two points on a side
// face measured in the tilted plane of a 5-axis branch. The part's top is Z 0; safe height 25 mm.
#pragma once
#include "plan/plan_order.h"
#include "tests/codegen/program_fixtures.h"
#include "tests/plan/plan_fixtures.h"

#include <cstdint>
#include <vector>

namespace reference_plan {

inline ProbePoint hole_point(std::uint64_t id, Vec3 radial) {
    const Vec3 centre{50, 30, -10};
    ProbePoint p = plan_fixtures::point(id, centre + radial * 8.0f, -radial);
    p.hole_ring = true;
    p.feature_id = 100;
    p.ring_center = Float3{centre.x, centre.y, centre.z};
    p.exit_axis = Vec3Xyz{0, 0, 1};
    p.exit_dist = 10;
    p.branch_id = 2;
    return p;
}

inline program_fixtures::Plan reference_plan() {
    using plan_fixtures::in_branch;
    using plan_fixtures::point;
    program_fixtures::Plan plan;
    plan.safe_z = 25.0f;
    plan.params.frame_mode = "cycle800";

    PointGroup plane = plan_fixtures::branch(1, "measure", "Üst yüzey");
    plane.report_enabled = true;
    plane.tol_alarm = true;
    plane.tol_lower = -0.05f;
    plane.tol_upper = 0.1f;
    PointGroup hole = plan_fixtures::branch(2, "measure", "Delik Ø16");
    hole.report_enabled = true;
    PointGroup width = plan_fixtures::branch(3, "distance", "Kanal genişliği");
    PointGroup zero = plan_fixtures::branch(4, "wcs", "Parça sıfırı Z");
    zero.wcs_register = "G54";
    zero.wcs_method = "surface_z";
    zero.wcs_axes = "Z";
    PointGroup side = plan_fixtures::five_axis_branch(5, {100, 30, -10}, {1, 0, 0});
    side.name = "Yan yüzey";
    side.report_enabled = true;
    plan.groups = {plane, hole, width, zero, side};

    plan.points = {
        in_branch(point(1, {10, 10, 0}, {0, 0, 1}, "-Z"), 1),
        in_branch(point(2, {90, 10, 0}, {0, 0, 1}, "-Z"), 1),
        in_branch(point(3, {50, 55, 0}, {0, 0, 1}, "-Z"), 1),
        hole_point(4, {1, 0, 0}),
        hole_point(5, {0, 1, 0}),
        hole_point(6, {-1, 0, 0}),
        hole_point(7, {0, -1, 0}),
        in_branch(point(8, {20, 80, -5}, {1, 0, 0}), 3),
        in_branch(point(9, {40, 80, -5}, {-1, 0, 0}), 3),
        in_branch(point(10, {5, 5, 0}, {0, 0, 1}, "-Z"), 4),
        in_branch(point(11, {100, 20, -10}, {1, 0, 0}), 5),
        in_branch(point(12, {100, 40, -10}, {1, 0, 0}), 5),
    };
    for (PointGroup& g : plan.groups) {
        for (const ProbePoint& p : plan.points) {
            if (p.branch_id == g.id) g.point_ids.push_back(p.id);
        }
    }
    plan.entries = collect_plan_branches(plan.points, plan.groups).branches;
    return plan;
}

}  // namespace reference_plan
