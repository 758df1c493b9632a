/*
 * Checks how a plan's point order and its blocks (work offset, distance, report) are worked out,
 * both from the plain point list and from the operations list. The helpers build one sample state
 * that both modes share; each case changes a fresh copy, runs build_plan_points and compares the
 * resulting ids and blocks exactly. The remaining tests feed collect_plan_branches directly and
 * check that the plan holds copies, separate from the state it came from.
 */
#include "plan/plan_order.h"

#include "app/app_state.h"
#include "plan_fixtures.h"

#include <gtest/gtest.h>

using namespace plan_fixtures;

namespace {

Operation op(std::uint64_t id, OperationKind kind, bool enabled = true) {
    Operation o;
    o.id = id;
    o.kind = std::move(kind);
    o.enabled = enabled;
    return o;
}

// Keeps plan order and repeats, so a point measured twice shows up twice in the comparison.
std::vector<std::uint64_t> ids_of(const MeasuringPlan& plan) {
    std::vector<std::uint64_t> ids;
    for (const ProbePoint& p : plan.points) ids.push_back(p.id);
    return ids;
}

// These short names let an expected block read as {index of the last point before it, kind, branch
// id}: {6, R, 4} is the report of branch 4 after the seventh point.
constexpr auto D = PlanBranchKind::Distance;
constexpr auto W = PlanBranchKind::UpdateWcs;
constexpr auto R = PlanBranchKind::Report;
// The position of a block that comes before the first point, or of one in a plan without points.
constexpr std::optional<std::size_t> none = std::nullopt;

// Branches: 1 measure with report, 2 wcs, 3 distance, 4 measure with report, 5 measure with
// report but switched off, 6 measure without report. Points in list order: 10 (4), 11 (1), 12 (2),
// 13 (5), 14 (ring point of circle 20, no branch), 15 (1), 16 (6), 17 (2).
AppStateRes sample_plan() {
    AppStateRes s;
    // Branch ids run from 1 in list order, so groups[4] is branch 5 in the cases below.
    s.groups = {branch(1), branch(2, "wcs"), branch(3, "distance"), branch(4), branch(5), branch(6)};
    s.groups[0].report_enabled = s.groups[3].report_enabled = s.groups[4].report_enabled = true;
    s.groups[4].measure_off = true;
    s.points = {in_branch(point(10), 4), in_branch(point(11), 1), in_branch(point(12), 2), in_branch(point(13), 5),
                point(14), in_branch(point(15), 1), in_branch(point(16), 6), in_branch(point(17), 2)};
    // points[4] is point 14; its owner is the circle, and with no branch id it stays in the point
    // list whichever branches are switched off.
    s.points[4].feature_id = 20;
    s.points[4].ring_center = Float3{0, 0, 0};
    s.circles.push_back(CircleFeature{});
    s.circles[0].id = 20;
    s.circles[0].point_ids = {14};
    using namespace operation_kind;
    // Holds the awkward inputs on purpose: id 99 names no point, point 10 is listed twice in one
    // operation, and operations 9 and 13 are disabled, so neither report 1 nor point 16 appears in
    // operations mode.
    s.operations.ops = {op(1, UpdateWcs{2}),         op(2, Measure{1, {11, 15}}), op(3, UpdateWcs{2}),
                        op(4, Measure{5, {13}}),     op(5, Distance{3}),          op(6, Report{5}),
                        op(7, Measure{2, {12, 17, 99}}), op(8, Distance{3}),      op(9, Report{1}, false),
                        op(10, Tolerance{}),         op(11, Measure{4, {10, 10}}), op(12, Report{4}),
                        op(13, Measure{6, {16}}, false)};
    return s;
}

}  // namespace

TEST(MeasuringPlan, GoldenOrderAndBlocksInBothModes) {
    struct Case {
        const char* name;
        std::function<void(AppStateRes&)> change;
        std::vector<std::uint64_t> points;
        std::vector<PlanBranch> blocks;
    };
    // In point list mode the blocks all follow the last point: distance, then work offset, then
    // reports in the order the points first name their branches. Points 10 and 11 come first,
    // hence report 4 before report 1. Switching a branch off removes its points as well as its
    // block.
    const Case cases[] = {
        {"point list, branch 5 off", [](AppStateRes&) {}, {10, 11, 12, 14, 15, 16, 17},
         {{6, D, 3}, {6, W, 2}, {6, R, 4}, {6, R, 1}}},
        {"point list, all on", [](AppStateRes& s) { s.groups[4].measure_off = false; }, {10, 11, 12, 13, 14, 15, 16, 17},
         {{7, D, 3}, {7, W, 2}, {7, R, 4}, {7, R, 1}, {7, R, 5}}},
        {"point list, wcs and distance off", [](AppStateRes& s) { s.groups[1].measure_off = s.groups[2].measure_off = true; },
         {10, 11, 14, 15, 16}, {{4, R, 4}, {4, R, 1}}},
        {"point list, no points", [](AppStateRes& s) { s.points.clear(); }, {}, {{none, D, 3}, {none, W, 2}}},
        // Points 11 15 | 13 dropped | 12 17 | 10 10; the distance that followed 13 now follows 15.
        {"operations, branch 5 off", [](AppStateRes& s) { s.show_operations_panel = true; }, {11, 15, 12, 17, 10, 10},
         {{none, W, 2}, {1, W, 2}, {1, D, 3}, {3, D, 3}, {5, R, 4}}},
        {"operations, all on", [](AppStateRes& s) { s.show_operations_panel = true; s.groups[4].measure_off = false; },
         {11, 15, 13, 12, 17, 10, 10}, {{none, W, 2}, {1, W, 2}, {2, D, 3}, {2, R, 5}, {4, D, 3}, {6, R, 4}}},
        {"operations, first point dropped", [](AppStateRes& s) {
             s.show_operations_panel = true;
             // Branch 5 is off, so this leading measure yields nothing and the distance after it
             // has no point to follow: its position becomes none, not 0.
             s.operations.ops.insert(s.operations.ops.begin(), op(20, operation_kind::Measure{5, {13}}));
             s.operations.ops.insert(s.operations.ops.begin() + 1, op(21, operation_kind::Distance{3}));
         }, {11, 15, 12, 17, 10, 10}, {{none, D, 3}, {none, W, 2}, {1, W, 2}, {1, D, 3}, {3, D, 3}, {5, R, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so one case's change can't reach the next.
        AppStateRes s = sample_plan();
        c.change(s);
        const MeasuringPlan plan = build_plan_points(s);
        EXPECT_EQ(ids_of(plan), c.points);
        EXPECT_EQ(plan.branches, c.blocks);
    }
}

TEST(MeasuringPlan, PointListReportsFollowTheOrderPointsFirstNameTheirBranches) {
    const std::vector<PointGroup> groups = {[] { PointGroup g = branch(4); g.report_enabled = true; return g; }(),
                                            [] { PointGroup g = branch(5); g.report_enabled = true; return g; }(),
                                            [] { PointGroup g = branch(6, "wcs"); g.report_enabled = true; return g; }(),
                                            [] { PointGroup g = branch(7); g.report_enabled = true; return g; }()};
    const std::vector<ProbePoint> points = {in_branch(point(1), 5), in_branch(point(2), 6), in_branch(point(3), 4),
                                            in_branch(point(4), 5), in_branch(point(5), 99)};
    const MeasuringPlan plan = collect_plan_branches(points, groups);
    // Branch 5 is named twice but reports once. Branch 6 gives only its work offset despite its
    // report flag, branch 7 has no points and so no report, and point 5 keeps its place although
    // no group has id 99.
    EXPECT_EQ(plan.branches, (std::vector<PlanBranch>{{4, W, 6}, {4, R, 5}, {4, R, 4}}));
    EXPECT_EQ(plan.points, points);  // copies, runtime fields and all
}

TEST(MeasuringPlan, IsACopyThatLeavesTheStateAlone) {
    AppStateRes s = sample_plan();
    // Set to show that the copy carries more than ids and positions.
    s.points[0].clearance = 3.5f;
    const AppStateRes before = s;
    MeasuringPlan plan = build_plan_points(s);
    plan.points[0].pos.x = 99;
    EXPECT_EQ(s.points, before.points);
    EXPECT_EQ(plan.points[0].clearance, 3.5f);
}
