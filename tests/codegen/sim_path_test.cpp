#include "codegen/sim_path.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

using K = SimStepKind;

struct ExpectedStep {
    std::string label;
    K kind;
    Vec3 target;
    std::uint64_t point_id;
};

void expect_steps(const std::vector<SimStep>& actual, const std::vector<ExpectedStep>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + " " + expected[i].label);
        EXPECT_EQ(actual[i].label, expected[i].label);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        expect_vec_near(actual[i].target, expected[i].target);
        EXPECT_EQ(actual[i].point_id, expected[i].point_id);
        EXPECT_FALSE(actual[i].source_line);
    }
}

std::vector<std::pair<std::string, K>> labels_and_kinds(const std::vector<SimStep>& steps) {
    std::vector<std::pair<std::string, K>> out;
    for (const SimStep& s : steps) out.emplace_back(s.label, s.kind);
    return out;
}

// A ring point of a hole with its centre at (0, 0, -10), radius 5, leaving 10 mm up its axis: the
// exit path passes the hole mouth at (0, 0, 0) before it climbs to the safe height.
ProbePoint ring_point(std::uint64_t id, Vec3 radial) {
    ProbePoint p = point(id, Vec3{0, 0, -10} + radial * 5.0f, -radial);
    p.hole_ring = true;
    p.feature_id = 40;
    p.ring_center = Float3{0, 0, -10};
    p.exit_axis = Vec3Xyz{0, 0, 1};
    p.exit_dist = 10;
    p.branch_id = 3;
    return p;
}

std::vector<ProbePoint> four_point_ring() {
    return {ring_point(1, {1, 0, 0}), ring_point(2, {0, 1, 0}), ring_point(3, {-1, 0, 0}), ring_point(4, {0, -1, 0})};
}

AppStateRes state_with(std::vector<ProbePoint> points, std::vector<PointGroup> groups, std::string frame_mode) {
    AppStateRes s;
    s.points = std::move(points);
    s.groups = std::move(groups);
    s.params.frame_mode = std::move(frame_mode);
    return s;
}

}  // namespace

TEST(SimPath, EmptyPlanGivesAnEmptyListInEveryFrameMode) {
    const SimPath path = build_sim_path({}, 15, 25, true, 1.5f);
    EXPECT_TRUE(path.steps.empty());
    EXPECT_TRUE(path.refusals.empty());
    for (const char* mode : {"none", "trans_rot", "cycle800", "tcp"}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(add_z_reference_steps({}, state_with({}, {}, mode)).empty());
        EXPECT_TRUE(prepare_plan_path(state_with({}, {}, mode)).steps.empty());
    }
}

TEST(SimPath, OnePointFromAboveGivesSixStepsWithTheContactOneBallRadiusAboveTheSurface) {
    const ProbePoint p = point(5, {10, -5.126f, 0}, {0, 0, 1}, "-Z");
    const SimPath path = build_sim_path({p}, 15, 25, false, 1.5f);
    EXPECT_TRUE(path.refusals.empty());
    expect_steps(path.steps, {
        {"Başlangıç güvenli konum", K::Position, {10, -5.126f, 25}, 5},
        {"#1 güvenli Z [-Z]", K::Position, {10, -5.126f, 25}, 5},
        {"#1 yaklaşma", K::Approach, {10, -5.126f, 15}, 5},
        {"#1 MEAS X10.00 Y-5.13 Z0.00", K::Measure, {10, -5.126f, 1.5f}, 5},
        {"#1 geri çek", K::Retract, {10, -5.126f, 15}, 5},
        {"#1 güvenli Z'ye çık", K::Position, {10, -5.126f, 25}, 5},
    });
}

TEST(SimPath, AnInclinedFaceIsMetAtItsPointOutsideATiltedPlaneAndAlongTheApproachInsideOne) {
    // Probed straight down onto a face tilted 60° from horizontal, as the program aims the touch:
    // every position moves by r·(n − Z) and the ball's centre stands r above the tip, so approach,
    // contact and retreat are the plan's positions plus r·n, and the ball meets the face at the point.
    ProbePoint p = point(1, {0, 0, 0}, {0.8660254f, 0, 0.5f}, "-Z");
    const std::vector<SimStep> aimed = build_sim_path({p}, 15, 25, false, 2.0f).steps;
    ASSERT_EQ(aimed.size(), 6u);
    expect_vec_near(aimed[2].target, {1.7320508f, 0, 16});
    expect_vec_near(aimed[3].target, {1.7320508f, 0, 1});
    expect_vec_near(aimed[4].target, {1.7320508f, 0, 16});
    // Tops and walls keep their touch.
    p.normal = {0, 0, 1};
    expect_vec_near(build_sim_path({p}, 15, 25, false, 2.0f).steps[3].target, {0, 0, 2});

    // A point measured in a tilted plane (a ring of a tilted hole) is not aimed: its ball centre
    // sits r / cos above the touched point along the approach, clamped where the face is steeper
    // than cos = 0.2.
    p.feature_id = 9;
    p.exit_axis = Vec3Xyz{0, 0.5f, 0.8660254f};
    const std::vector<PointGroup> no_branches;
    const auto contact = [&](const ProbePoint& q) {
        for (const SimStep& s : build_sim_path({q}, 15, 25, false, 2.0f, {"cycle800", &no_branches}).steps) {
            if (s.kind == K::Measure) return s.target;
        }
        return Vec3{};
    };
    p.normal = {0.8660254f, 0, 0.5f};
    expect_vec_near(contact(p), {0, 0, 4});
    p.normal = {1, 0, 0.1f};
    expect_vec_near(contact(p), {0, 0, 10}, 1e-3f);
}

TEST(SimPath, SinglePassEntersAHoleRingOnceAndLeavesItOnce) {
    const Vec3 mouth{0, 0, 0}, above{0, 0, 25}, centre{0, 0, -10};
    const SimPath single = build_sim_path(four_point_ring(), 15, 25, true, 1.5f);
    expect_steps(single.steps, {
        {"Başlangıç güvenli konum", K::Position, above, 1},
        {"#1 güvenli Z [normal]", K::Position, above, 1},
        {"#1 delik ağzından geçiş", K::Transit, mouth, 1},
        {"#1 yaklaşma", K::Approach, centre, 1},
        {"#1 MEAS X5.00 Y0.00 Z-10.00", K::Measure, {3.5f, 0, -10}, 1},
        {"#1 geri çek", K::Retract, centre, 1},
        {"#2 yaklaşma", K::Approach, centre, 2},
        {"#2 MEAS X0.00 Y5.00 Z-10.00", K::Measure, {0, 3.5f, -10}, 2},
        {"#2 geri çek", K::Retract, centre, 2},
        {"#3 yaklaşma", K::Approach, centre, 3},
        {"#3 MEAS X-5.00 Y0.00 Z-10.00", K::Measure, {-3.5f, 0, -10}, 3},
        {"#3 geri çek", K::Retract, centre, 3},
        {"#4 yaklaşma", K::Approach, centre, 4},
        {"#4 MEAS X0.00 Y-5.00 Z-10.00", K::Measure, {0, -3.5f, -10}, 4},
        {"#4 geri çek", K::Retract, centre, 4},
        {"#4 delik ağzından geçiş", K::Transit, mouth, 4},
        {"#4 güvenli Z'ye çık", K::Position, above, 4},
    });

    // Every point of the same ring in "safe_z" comes in and goes out through the hole mouth.
    const SimPath safe = build_sim_path(four_point_ring(), 15, 25, false, 1.5f);
    ASSERT_EQ(safe.steps.size(), 1u + 4u * 7u);
    for (std::uint64_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::size_t at = 1 + (n - 1) * 7;
        const std::string h = "#" + std::to_string(n);
        const std::vector<std::pair<std::string, K>> expected{
            {h + " güvenli Z [normal]", K::Position}, {h + " delik ağzından geçiş", K::Transit},
            {h + " yaklaşma", K::Approach}, {safe.steps[at + 3].label, K::Measure}, {h + " geri çek", K::Retract},
            {h + " delik ağzından geçiş", K::Transit}, {h + " güvenli Z'ye çık", K::Position}};
        const std::vector<SimStep> part(safe.steps.begin() + at, safe.steps.begin() + at + 7);
        EXPECT_EQ(labels_and_kinds(part), expected);
    }

    // A ring point without an exit axis breaks the run: the probe leaves before it and enters again.
    std::vector<ProbePoint> broken = four_point_ring();
    broken[2].exit_axis.reset();
    const std::vector<SimStep> steps = build_sim_path(broken, 15, 25, true, 1.5f).steps;
    std::vector<std::string> climbs;
    for (const SimStep& s : steps) {
        if (s.label.ends_with("güvenli Z'ye çık")) climbs.push_back(s.label);
    }
    EXPECT_EQ(climbs, (std::vector<std::string>{"#2 güvenli Z'ye çık", "#3 güvenli Z'ye çık", "#4 güvenli Z'ye çık"}));
}

TEST(SimPath, TransitBetweenBranchesWhenOneLeavesAxially) {
    ProbePoint a = in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 1);
    a.exit_axis = Vec3Xyz{0, 0, 1};
    a.exit_dist = 5;
    a.axial_safe = true;  // ends at z = 20, below the safe height 25
    const ProbePoint b = in_branch(point(2, {40, 0, 0}, {0, 0, 1}, "-Z"), 2);
    const std::vector<SimStep> steps = build_sim_path({a, b}, 15, 25, false, 1.5f).steps;
    ASSERT_EQ(steps.size(), 1u + 5u + 1u + 5u);
    EXPECT_EQ(steps[5].label, "#1 güvenli Z'ye çık");
    expect_vec_near(steps[5].target, {0, 0, 20});
    EXPECT_EQ(steps[6].label, "#2 dallar arası güvenli geçiş");
    EXPECT_EQ(steps[6].kind, K::Transit);
    EXPECT_EQ(steps[6].point_id, 2u);
    expect_vec_near(steps[6].target, {0, 0, 25});

    // Two points of one branch never get a transit.
    const ProbePoint c = in_branch(point(3, {40, 0, 0}, {0, 0, 1}, "-Z"), 1);
    for (const SimStep& s : build_sim_path({a, c}, 15, 25, false, 1.5f).steps) EXPECT_NE(s.kind, K::Transit);
}

TEST(SimPath, APointWithoutASafeWayInIsLeftOutAndNamed) {
    std::vector<ProbePoint> ring = four_point_ring();
    ring[1].normal = {0, 0, 0};  // no probing direction
    ring[1].dir_mode = "normal";
    const SimPath path = build_sim_path(ring, 15, 25, true, 1.5f);
    ASSERT_EQ(path.refusals.size(), 1u);
    EXPECT_EQ(path.refusals[0].rfind("✗ Nokta 2: yüzey normali", 0), 0u) << path.refusals[0];
    for (const SimStep& s : path.steps) EXPECT_NE(s.point_id, 2u);
    // The plan numbers stay those of the plan, and points 1 and 3 still share the ring.
    std::vector<std::string> labels;
    for (const SimStep& s : path.steps) labels.push_back(s.label);
    EXPECT_EQ(labels[6], "#3 yaklaşma");
    EXPECT_EQ(path.steps.size(), 1u + 5u + 3u + 5u);

    // With the first point refused, the start lies above the first point that is measured.
    const SimPath later = build_sim_path({point(1, {0, 0, 0}, {0, 0, 0}), point(2, {7, 0, 0}, {0, 0, 1}, "-Z")}, 15, 25,
                                         false, 1.5f);
    EXPECT_EQ(later.steps.front().point_id, 2u);
    expect_vec_near(later.steps.front().target, {7, 0, 25});
}

TEST(ZReferenceSteps, CycleFramesGetEntryAfterRotationAndThreeAxisStepsWhereTheOrientationChanges) {
    // Branch 1 is a 5-axis frame measured along +X; branch 2 is measured from above.
    const std::vector<PointGroup> groups{five_axis_branch(1, {100, 0, 0}, {1, 0, 0}), branch(2)};
    const std::vector<ProbePoint> points{in_branch(point(1, {100, 0, -5}, {1, 0, 0}), 1),
                                         in_branch(point(2, {100, 5, -5}, {1, 0, 0}), 1),
                                         in_branch(point(3, {0, 0, 0}, {0, 0, 1}, "-Z"), 2)};
    const AppStateRes s = state_with(points, groups, "cycle800");
    const std::vector<SimStep> plain = build_sim_path(points, 15, 25, false, 1.5f).steps;
    const std::vector<SimStep> with = add_z_reference_steps(plain, s);

    // d = 60 without a model; the reference height is the safe height 15 plus d.
    std::vector<SimStep> expected = plain;
    const std::size_t last_tilted = 10;  // "#2 güvenli Z'ye çık"
    ASSERT_EQ(plain[last_tilted].label, "#2 güvenli Z'ye çık");
    const Vec3 first = plain[0].target, after = plain[last_tilted].target, three = plain[last_tilted + 1].target;
    expected.insert(expected.begin() + last_tilted + 1,
                    {SimStep{2, std::nullopt, "Z referans (döndürme sonrası)", after + Vec3{60, 0, 0}, K::ZReference},
                     SimStep{3, std::nullopt, "Z referans (3 eksen)", {three.x, three.y, 75}, K::ZReference}});
    expected.insert(expected.begin(),
                    SimStep{1, std::nullopt, "döndürme: Z referanstan giriş", first + Vec3{60, 0, 0}, K::ZReference});
    EXPECT_EQ(with, expected);

    // "tcp" inserts the same; "trans_rot" and "none" insert nothing.
    EXPECT_EQ(add_z_reference_steps(plain, state_with(points, groups, "tcp")), expected);
    EXPECT_EQ(add_z_reference_steps(plain, state_with(points, groups, "trans_rot")), plain);
    EXPECT_EQ(add_z_reference_steps(plain, state_with(points, groups, "none")), plain);
}

TEST(ZReferenceSteps, BeforeRotationFromAnUntiltedStepAndAClimbAfterATiltedLastStep) {
    const std::vector<PointGroup> groups{branch(2), five_axis_branch(1, {100, 0, 0}, {0, 0.6f, 0.8f})};
    const std::vector<ProbePoint> points{in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 2),
                                         in_branch(point(2, {100, 0, 0}, {0, 0.6f, 0.8f}), 1)};
    AppStateRes s = state_with(points, groups, "cycle800");
    s.mesh = model_with_box({0, 0, -30}, {200, 50, 0});  // largest extent 200: d = 120
    const std::vector<SimStep> plain = build_sim_path(points, 15, 25, false, 1.5f).steps;
    const std::vector<SimStep> with = add_z_reference_steps(plain, s);
    ASSERT_EQ(with.size(), plain.size() + 3);
    // Before point 2: the climb from the last untilted target to the reference height, then the entry.
    const std::size_t at = 6;
    EXPECT_EQ(with[at].label, "Z referans (döndürme öncesi)");
    EXPECT_EQ(with[at].point_id, 1u);
    expect_vec_near(with[at].target, {plain[5].target.x, plain[5].target.y, 15 + 120});
    EXPECT_EQ(with[at + 1].label, "döndürme: Z referanstan giriş");
    expect_vec_near(with[at + 1].target, plain[6].target + Vec3{0, 0.6f, 0.8f} * 120.0f, 1e-3f);
    EXPECT_EQ(with.back().label, "Z referans (döndürme sonrası)");
    EXPECT_EQ(with.back().point_id, 2u);
    expect_vec_near(with.back().target, plain.back().target + Vec3{0, 0.6f, 0.8f} * 120.0f, 1e-3f);

    // Two frames of different owners: after-rotation then entry, no before-rotation step.
    const std::vector<PointGroup> two{five_axis_branch(1, {0, 0, 0}, {1, 0, 0}), five_axis_branch(2, {0, 0, 0}, {0, 1, 0})};
    const std::vector<ProbePoint> pts{in_branch(point(1, {0, 0, 0}, {1, 0, 0}), 1), in_branch(point(2, {0, 0, 0}, {0, 1, 0}), 2)};
    const std::vector<SimStep> both = add_z_reference_steps(build_sim_path(pts, 15, 25, false, 1.5f).steps,
                                                            state_with(pts, two, "tcp"));
    std::vector<std::string> refs;
    for (const SimStep& st : both) {
        if (st.kind == K::ZReference) refs.push_back(st.label);
    }
    EXPECT_EQ(refs, (std::vector<std::string>{"döndürme: Z referanstan giriş", "Z referans (döndürme sonrası)",
                                              "döndürme: Z referanstan giriş", "Z referans (döndürme sonrası)"}));
}

TEST(ZReferenceSteps, AStepWhosePointIsNotInTheStateCountsAsUntilted) {
    const std::vector<PointGroup> groups{five_axis_branch(1, {0, 0, 0}, {1, 0, 0})};
    const ProbePoint tilted = in_branch(point(1, {0, 0, 0}, {1, 0, 0}), 1);
    const std::vector<SimStep> plain = build_sim_path({tilted}, 15, 25, false, 1.5f).steps;
    std::vector<SimStep> foreign = plain;
    for (SimStep& st : foreign) st.point_id = 999;
    EXPECT_EQ(add_z_reference_steps(foreign, state_with({tilted}, groups, "cycle800")), foreign);
    EXPECT_EQ(add_z_reference_steps(plain, state_with({}, groups, "cycle800")), plain);
    EXPECT_EQ(add_z_reference_steps(plain, state_with({tilted}, groups, "cycle800")).size(), plain.size() + 2);
}

TEST(SimPath, PreparedPathUsesTheStatesApproachSafeHeightPassModeAndBallRadius) {
    AppStateRes s = state_with(four_point_ring(), {branch(3)}, "none");
    s.params.approach = 20;
    s.params.hole_pass_mode = "safe_z";
    s.mesh = model_with_box({-50, -50, -30}, {50, 50, 4});
    s.ball_radius = 0.01f;  // not set: 1.5 mm
    EXPECT_EQ(effective_ball_radius(s), 1.5f);
    EXPECT_EQ(plan_safe_height(s), 24.0f);
    EXPECT_EQ(prepare_plan_path(s), build_sim_path(s.points, 20, 24, false, 1.5f));
    s.ball_radius = 2.5f;
    s.params.hole_pass_mode = "single";
    EXPECT_EQ(prepare_plan_path(s), build_sim_path(s.points, 20, 24, true, 2.5f));
    s.params.approach = 4;
    EXPECT_EQ(plan_safe_height(s), 14.0f);
}
