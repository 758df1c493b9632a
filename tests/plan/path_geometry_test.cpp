/*
 * Tests the geometry of the moves around a probed point: where the approach starts, where the
 * retreat ends, how the probe then leaves the part, and how it gets from one branch to the next.
 * The later steps build on the retreat, so a normal that gives it no direction also stops
 * exit_path_points and branch_transit_points. A Result holds either the positions or a Turkish
 * reason; path_refusal_text puts the point number in front, and tr translates the whole. Table
 * cases start from a common point and change a few of its fields.
 */
#include "plan/path_geometry.h"

#include "i18n/translate.h"
#include "plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace plan_fixtures;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct PathCase {
    const char* name;
    std::function<void(ProbePoint&)> setup;
    float default_dist;
    Vec3 expected_offset;  // from pos
};

// approach_position and retreat_position have the same signature, so one loop serves both. The
// starting point at (10, 20, 30) is probed along -Z, which makes +Z its outward side: a plain
// default of 5 ends 5 above it.
void expect_paths(const std::vector<PathCase>& cases,
                  const std::function<Result<Vec3>(const ProbePoint&, float)>& path) {
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProbePoint p = point(7, {10, 20, 30}, {0, 0, 1}, "-Z");
        c.setup(p);
        const Result<Vec3> result = path(p, c.default_dist);
        ASSERT_TRUE(result) << result.error();
        expect_vec_near(*result, Vec3{10, 20, 30} + c.expected_offset, 1e-5f);
    }
}

}  // namespace

TEST(DirectionCodes, OnlyTheSixExactTwoByteTextsHaveCodes) {
    struct Case { std::string_view text; std::uint8_t code; };
    // The last text is three bytes long with a trailing NUL, which a comparison as a C string
    // would overlook. Case, blanks and the order of sign and letter count as well; whatever does
    // not match gets code 0, the same as "normal".
    const Case cases[] = {{"-Z", 1}, {"+Z", 2}, {"-Y", 3}, {"+Y", 4}, {"-X", 5}, {"+X", 6},
                          {"normal", 0}, {"", 0}, {"-z", 0}, {"z-", 0}, {"-Z ", 0}, {"X+", 0},
                          {"Z", 0}, {std::string_view("-Z\0", 3), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parse_dir_code(c.text), c.code);
        if (c.code != 0) {
            EXPECT_EQ(dir_code_text(c.code), c.text);
        }
    }
    EXPECT_EQ(dir_code_text(0), "normal");
    // The retreat motion of a code is the opposite of its outward vector.
    for (std::uint8_t code = 1; code <= 6; ++code) {
        // Code texts name a motion: -Z has the outward vector +Z because the probe comes from
        // above, while the same text used for a retreat means moving towards -Z. The empty normal
        // passed here plays no part for codes 1 to 6.
        EXPECT_EQ(*retreat_motion_vector(code), -outward_vector_of_code(code, {}));
    }
    EXPECT_FALSE(retreat_motion_vector(0));
}

// A NaN clearance leaves the default in place, and a NaN default gives way to a usable clearance,
// so one bad value of the two does not yet spoil the path. The oblique case shows the scaling: (0,
// 3, 4) has length 5, so 10 along it gives (0, 6, 8).
TEST(ApproachPosition, DistanceFromOwnValueRingOrDefaultCappedByClearance) {
    // An own distance and a ring radius are used as they are; only the default is capped by the
    // clearance. The ring centre at (10, 24, 30) is 4 away, which gives the length but not the
    // direction: the move stays on +Z, and the clearance of 2 does not shorten it.
    expect_paths({
        {"default", [](ProbePoint&) {}, 5, {0, 0, 5}},
        {"clearance caps the default", [](ProbePoint& p) { p.clearance = 2; }, 5, {0, 0, 2}},
        {"larger clearance", [](ProbePoint& p) { p.clearance = 9; }, 5, {0, 0, 5}},
        {"infinite clearance", [](ProbePoint& p) { p.clearance = kInf; }, 5, {0, 0, 5}},
        {"NaN clearance", [](ProbePoint& p) { p.clearance = kNaN; }, 5, {0, 0, 5}},
        {"NaN default takes the clearance", [](ProbePoint& p) { p.clearance = 2; }, kNaN, {0, 0, 2}},
        {"own distance is not capped", [](ProbePoint& p) { p.approach_dist = 12; p.clearance = 2; }, 5, {0, 0, 12}},
        {"ring radius", [](ProbePoint& p) { p.ring_center = Float3{10, 24, 30}; p.clearance = 2; }, 5, {0, 0, 4}},
        {"explicit point", [](ProbePoint& p) { p.approach_pos = Float3{1, 2, 3}; }, 5, {-9, -18, -27}},
        {"fixed code ignores the normal", [](ProbePoint& p) { p.dir_mode = "+X"; p.normal = {0, 0, 0}; }, 5, {-5, 0, 0}},
        // A long stored normal must not stretch the way: the clearance was measured along a unit ray.
        {"normal of length 2", [](ProbePoint& p) { p.dir_mode = "normal"; p.normal = {0, 0, 2}; p.clearance = 3; }, 5, {0, 0, 3}},
        {"oblique normal", [](ProbePoint& p) { p.dir_mode = "normal"; p.normal = {0, 3, 4}; }, 10, {0, 6, 8}},
    }, approach_position);
}

// The clearance was measured along the approach side and says nothing about another direction, so
// it caps a retreat on that side but not one along a retract code: with clearance 2 and default 5
// the first ends at 2, the second at 5.
TEST(RetreatPosition, RetractCodeSkipsTheClearanceCapAndNormalRetreatKeepsIt) {
    // The ring centre at (13, 20, 30) is 3 away, and -Y is taken as the motion itself, hence (0,
    // -3, 0). The text +z is no valid code, so it falls back to the approach side instead of being
    // refused.
    expect_paths({
        {"+Z on a point probed along -X", [](ProbePoint& p) { p.dir_mode = "-X"; p.retract_dir_mode = "+Z"; p.clearance = 2; }, 5, {0, 0, 5}},
        {"normal retreat with clearance", [](ProbePoint& p) { p.dir_mode = "-X"; p.clearance = 2; }, 5, {2, 0, 0}},
        {"own retract distance", [](ProbePoint& p) { p.retract_dist = 7; p.clearance = 2; }, 5, {0, 0, 7}},
        {"ring radius along a retract code", [](ProbePoint& p) { p.ring_center = Float3{13, 20, 30}; p.retract_dir_mode = "-Y"; }, 5, {0, -3, 0}},
        {"explicit point", [](ProbePoint& p) { p.retreat_pos = Float3{10, 20, 31}; }, 5, {0, 0, 1}},
        {"unknown retract text retreats along the approach", [](ProbePoint& p) { p.retract_dir_mode = "+z"; }, 5, {0, 0, 5}},
    }, retreat_position);
}

// Paths that would start on the surface or inside the material are refused with the reason.
TEST(PathGeometry, RefusesPathsOnOrInsideTheMaterial) {
    struct Case { const char* name; std::function<void(ProbePoint&)> setup; float default_dist; const char* fragment; };
    // The loop expects a refusal from both functions, so cases that use a field of one side set
    // its counterpart for the other as well. The fragment is the part of the message that names
    // the cause, such as the offending number in brackets.
    const Case cases[] = {
        {"zero normal", [](ProbePoint& p) { p.dir_mode = "normal"; p.normal = {0, 0, 0}; }, 5, "normali"},
        {"NaN normal", [](ProbePoint& p) { p.dir_mode = "normal"; p.normal = {kNaN, 0, 1}; }, 5, "normali"},
        {"infinite normal", [](ProbePoint& p) { p.dir_mode = "normal"; p.normal = {kInf, 0, 0}; }, 5, "normali"},
        {"negative own distance", [](ProbePoint& p) { p.approach_dist = -3; p.retract_dist = -3; }, 5, "(-3)"},
        {"zero own distance", [](ProbePoint& p) { p.approach_dist = 0; p.retract_dist = 0; }, 5, "(0)"},
        {"NaN own distance", [](ProbePoint& p) { p.approach_dist = kNaN; p.retract_dist = kNaN; }, 5, "(nan)"},
        {"zero default", [](ProbePoint&) {}, 0, "(0)"},
        {"negative default", [](ProbePoint&) {}, -5, "(-5)"},
        {"NaN default without clearance", [](ProbePoint&) {}, kNaN, "(nan)"},
        {"infinite default", [](ProbePoint&) {}, kInf, "(inf)"},
        {"below one NC unit", [](ProbePoint&) {}, 0.0004f, "(0.0004)"},
        {"ring centre on the point", [](ProbePoint& p) { p.ring_center = Float3{10, 20, 30}; }, 5, "(0)"},
        {"explicit points on the surface point", [](ProbePoint& p) { p.approach_pos = Float3{10, 20, 30}; p.retreat_pos = Float3{10, 20, 30}; }, 5, "çakışıyor"},
        {"explicit points not finite", [](ProbePoint& p) { p.approach_pos = Float3{kNaN, 0, 0}; p.retreat_pos = Float3{0, kInf, 0}; }, 5, "çakışıyor"},
        {"position not finite", [](ProbePoint& p) { p.pos.z = kNaN; }, 5, "konumu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbePoint p = point(7, {10, 20, 30}, {0, 0, 1}, "-Z");
        c.setup(p);
        const Result<Vec3> approach = approach_position(p, c.default_dist);
        const Result<Vec3> retreat = retreat_position(p, c.default_dist);
        ASSERT_FALSE(approach);
        ASSERT_FALSE(retreat);
        // Only the caller knows the number the user sees the point by.
        EXPECT_EQ(approach.error().find("Nokta"), std::string::npos) << approach.error();
        EXPECT_NE(approach.error().find(c.fragment), std::string::npos) << approach.error();
        EXPECT_NE(retreat.error().find(c.fragment), std::string::npos) << retreat.error();
        EXPECT_FALSE(exit_path_points(p, c.default_dist, 50));
        EXPECT_FALSE(check_point_path(p, c.default_dist, 50));
    }
}

TEST(ApproachClearancePoint, StepsAlongTheOutwardVectorToTheTangentPlaneDistance) {
    const float s85 = std::sin(85.0f * 0.017453292f), c85 = std::cos(85.0f * 0.017453292f);
    struct Case { const char* name; std::string dir_mode; Vec3 normal; float clearance; Vec3 offset; bool normal_ok; };
    // The way along the outward vector is the clearance divided by the cosine between that vector
    // and the normal. At 60 degrees the cosine is 0.5 and 3 becomes 6; at 85 degrees the floor
    // gives 3 / 0.2 = 15 instead of about 34. From behind the cosine is -1, the floor applies
    // again and 1 becomes 5, along -Z because the code +Z comes from below.
    const Case cases[] = {
        {"along a unit normal", "normal", {0, 0, 1}, 3, {0, 0, 3}, true},
        {"along a long normal", "normal", {0, 0, 4}, 3, {0, 0, 3}, true},
        {"60 degrees to the normal", "-Z", {std::sqrt(0.75f), 0, 0.5f}, 3, {0, 0, 6}, true},
        {"85 degrees: floor 0.2", "-Z", {s85, 0, c85}, 3, {0, 0, 15}, true},
        {"probing from behind: floor 0.2", "+Z", {0, 0, 1}, 1, {0, 0, -5}, true},
        {"zero normal, code 0", "normal", {0, 0, 0}, 3, {0, 0, 0}, false},
        {"zero normal, fixed code", "-Y", {0, 0, 0}, 3, {0, 3, 0}, false},
        {"negative clearance", "normal", {0, 0, 1}, -2, {0, 0, 0}, true},
        {"NaN clearance", "normal", {0, 0, 1}, kNaN, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClearancePoint result = approach_clearance_point(point(1, {1, 2, 3}, c.normal, c.dir_mode), c.clearance);
        expect_vec_near(result.point, Vec3{1, 2, 3} + c.offset);
        // Without a usable normal the step is the plain clearance along a fixed code, or no step
        // at all for code 0, and normal_ok tells the caller. A negative or NaN clearance counts as
        // 0 and does not make normal_ok false.
        EXPECT_EQ(result.normal_ok, c.normal_ok);
    }
}

// A retract code takes precedence over the exit axis, and the exit axis over the approach side. An
// axis counts only together with a distance; without one the point leaves as if it had none.
TEST(ExitPath, ClimbsAlongRisingDirectionsOrStraightUpAndFollowsExitAxes) {
    // r itself is not listed; the negative exit distance shows (0, 0, 10) because its move of
    // length 0 is still entered.
    struct Case { const char* name; std::function<void(ProbePoint&)> setup; std::vector<Vec3> expected; };
    // Every point retreats to r = (0, 0, 10) unless the case moves it.
    const Case cases[] = {
        {"rising approach side continues to the safe height", [](ProbePoint&) {}, {{0, 0, 50}}},
        {"oblique rising side continues along itself", [](ProbePoint& p) { p.dir_mode = "normal"; p.normal = {0, 0.6f, 0.8f}; }, {{0, 30, 50}}},
        {"horizontal side climbs straight up", [](ProbePoint& p) { p.dir_mode = "-X"; }, {{0, 0, 50}}},
        {"retract code +Z already above", [](ProbePoint& p) { p.retract_dir_mode = "+Z"; p.retreat_pos = Float3{3, 0, 60}; }, {{3, 0, 60}}},
        {"horizontal retract code above goes down to the safe height", [](ProbePoint& p) { p.retract_dir_mode = "+X"; p.retreat_pos = Float3{3, 0, 60}; }, {{3, 0, 50}}},
        {"retract code ignores the exit axis", [](ProbePoint& p) { p.retract_dir_mode = "-X"; p.exit_axis = Vec3Xyz{0, 0.6f, 0.8f}; p.exit_dist = 10; }, {{0, 0, 50}}},
        {"exit axis capped at the safe height", [](ProbePoint& p) { p.exit_axis = Vec3Xyz{0, 0.6f, 0.8f}; p.exit_dist = 100; }, {{0, 30, 50}}},
        {"short exit axis then up", [](ProbePoint& p) { p.exit_axis = Vec3Xyz{0, 0.6f, 0.8f}; p.exit_dist = 10; }, {{0, 6, 18}, {0, 6, 50}}},
        {"axial safe ends on the axis", [](ProbePoint& p) { p.exit_axis = Vec3Xyz{0, 0.6f, 0.8f}; p.exit_dist = 100; p.axial_safe = true; }, {{0, 60, 90}}},
        {"long stored axis does not stretch the exit", [](ProbePoint& p) { p.exit_axis = Vec3Xyz{0, 0, 2}; p.exit_dist = 20; p.axial_safe = true; }, {{0, 0, 30}}},
        {"downward axis is followed in full, then up", [](ProbePoint& p) { p.exit_axis = Vec3Xyz{0, 0, -1}; p.exit_dist = 5; }, {{0, 0, 5}, {0, 0, 50}}},
        {"negative exit distance stays put, then up", [](ProbePoint& p) { p.exit_axis = Vec3Xyz{1, 0, 0}; p.exit_dist = -4; }, {{0, 0, 10}, {0, 0, 50}}},
        {"exit axis without distance is not used", [](ProbePoint& p) { p.dir_mode = "-X"; p.exit_axis = Vec3Xyz{1, 0, 0}; }, {{0, 0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbePoint p = point(3, {0, 0, 5}, {0, 0, 1}, "-Z");
        p.retreat_pos = Float3{0, 0, 10};
        c.setup(p);
        const Result<std::vector<Vec3>> path = exit_path_points(p, 5, 50);
        ASSERT_TRUE(path) << path.error();
        ASSERT_EQ(path->size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) expect_vec_near((*path)[i], c.expected[i]);
    }
}

TEST(ExitPath, RefusesAxesWithoutDirectionAndBadSafeHeights) {
    ProbePoint p = point(4, {0, 0, 0}, {0, 0, 1}, "-Z");
    // Unlike an axis without a distance, which is ignored, a zero axis with a distance is refused,
    // since there is no direction to follow.
    p.exit_axis = Vec3Xyz{0, 0, 0};
    p.exit_dist = 10;
    EXPECT_NE(exit_path_points(p, 5, 50).error().find("çıkış ekseni"), std::string::npos);
    p.exit_axis = Vec3Xyz{0, 0, 1};
    p.exit_dist = kNaN;
    EXPECT_FALSE(exit_path_points(p, 5, 50));
    p.exit_dist = 10;
    EXPECT_TRUE(exit_path_points(p, 5, 50));
    EXPECT_NE(exit_path_points(p, 5, kNaN).error().find("güvenli yükseklik"), std::string::npos);
    EXPECT_TRUE(check_point_path(p, 5, 50));
}

TEST(BranchTransit, LiftsBothExitEndsToTheCommonHeightBetweenBranches) {
    // Probed along -X with the default of 5, the point retreats to (5, 0, 0) and then climbs to
    // 50.
    const ProbePoint side = in_branch(point(1, {0, 0, 0}, {1, 0, 0}, "-X"), 1);  // exit end (5, 0, 50)
    ProbePoint axial = in_branch(point(2, {20, 0, 10}, {0, 0, 1}, "-Z"), 2);
    axial.retreat_pos = Float3{20, 0, 15};
    axial.exit_axis = Vec3Xyz{1, 0, 0};
    axial.exit_dist = 5;
    axial.axial_safe = true;  // exit end (25, 0, 15)
    ProbePoint high = axial;
    high.retreat_pos = Float3{20, 0, 70};  // exit end (25, 0, 70), above the safe height

    // No lift is added within one branch, between two points without a branch, or when neither
    // point leaves axially. A point with a branch and one without count as different branches.
    struct Case { const char* name; ProbePoint a; ProbePoint b; std::vector<Vec3> expected; };
    // The common height is the highest of the safe height and the two exit ends. An end below it
    // gets a lift point straight above itself: the axial end at 15 goes to 50, and next to an end
    // at 70 the side end goes from 50 to 70. An end already at that height adds nothing.
    const Case cases[] = {
        {"only the next end is low", side, axial, {{25, 0, 50}}},
        {"only the previous end is low", axial, side, {{25, 0, 50}}},
        {"an end above the safe height sets the height", side, high, {{5, 0, 70}}},
        {"one point without branch", side, [&] { ProbePoint p = axial; p.branch_id.reset(); return p; }(), {{25, 0, 50}}},
        {"same branch", side, in_branch(axial, 1), {}},
        {"both without branch", [&] { ProbePoint p = side; p.branch_id.reset(); return p; }(),
         [&] { ProbePoint p = axial; p.branch_id.reset(); return p; }(), {}},
        {"neither leaves axially", side, [&] { ProbePoint p = axial; p.axial_safe = false; return p; }(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::vector<Vec3>> lifts = branch_transit_points(c.a, c.b, 5, 50);
        ASSERT_TRUE(lifts) << lifts.error();
        ASSERT_EQ(lifts->size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) expect_vec_near((*lifts)[i], c.expected[i]);
    }
    // Without the explicit retreat point and with a zero normal no retreat can be computed, so the
    // whole transit is refused and not given for one end alone.
    ProbePoint broken = axial;
    broken.retreat_pos.reset();
    broken.normal = {0, 0, 0};
    broken.dir_mode = "normal";
    EXPECT_FALSE(branch_transit_points(side, broken, 5, 50));
}

// The branch rule comes first: a 5-axis branch with a pivot gives its own frame, turned to the
// side the normal points to. Otherwise the feature rule applies, which needs a feature id and an
// exit axis that is not vertical, and takes the point itself as pivot. A WCS branch ends the
// search with no frame, even though its point has an exit axis and a feature id.
TEST(PointTiltFrame, BranchFramesTurnToTheProbedSideAndFeatureAxesGiveTheirOwn) {
    const std::vector<PointGroup> groups = {five_axis_branch(1, {5, 5, 5}, {0, 0, 1}),
                                            [] { PointGroup g = five_axis_branch(2, {0, 0, 0}, {1, 0, 0}); g.purpose = "wcs"; return g; }(),
                                            branch(3),
                                            [] { PointGroup g = five_axis_branch(4, {0, 0, 0}, {0, 0, 1}); g.frame_pivot.reset(); return g; }()};
    // The feature is assigned even when it is nullopt, so that a case can take the id away from
    // the point.
    const auto with = [](ProbePoint p, std::optional<Vec3> exit_axis, std::optional<std::uint64_t> feature) {
        if (exit_axis) p.exit_axis = to_xyz(*exit_axis);
        p.feature_id = feature;
        return p;
    };
    struct Case { const char* name; std::string frame_mode; ProbePoint p; std::optional<TiltFrame> expected; };
    const Vec3 pos{1, 2, 3};
    // A normal of (1, 0, 0.04) still counts as lying in the plane, so the exit axis decides; its Z
    // of -0.8 turns the branch axis to -Z. An axis of (0, 0.1, 0.99), about 6 degrees off
    // vertical, is enough for a feature frame. The mode is compared exactly, so "None" and "none "
    // do tilt.
    const Case cases[] = {
        {"normal along the axis", "cycle800", in_branch(point(1, pos, {0, 0, 1}), 1), TiltFrame{1, TiltOwner::Branch, {5, 5, 5}, {0, 0, 1}}},
        {"normal against the axis", "cycle800", in_branch(point(1, pos, {0, 0, -1}), 1), TiltFrame{1, TiltOwner::Branch, {5, 5, 5}, {0, 0, -1}}},
        {"normal in the plane keeps the axis", "tcp", in_branch(point(1, pos, {1, 0, 0}), 1), TiltFrame{1, TiltOwner::Branch, {5, 5, 5}, {0, 0, 1}}},
        {"normal in the plane, exit axis decides", "tcp", with(in_branch(point(1, pos, {1, 0, 0.04f}), 1), Vec3{0, 0.6f, -0.8f}, 1),
         TiltFrame{1, TiltOwner::Branch, {5, 5, 5}, {0, 0, -1}}},
        {"wcs branch never tilts", "cycle800", with(in_branch(point(1, pos), 2), Vec3{0, 1, 0}, 9), std::nullopt},
        {"unknown branch falls to the feature rule", "cycle800", with(in_branch(point(1, pos), 77), Vec3{0, 0.1f, 0.99f}, 9),
         TiltFrame{9, TiltOwner::Feature, pos, {0, 0.1f, 0.99f}}},
        {"3-axis branch with an exit axis", "trans_rot", with(in_branch(point(1, pos), 3), Vec3{1, 0, 0}, 3), TiltFrame{3, TiltOwner::Feature, pos, {1, 0, 0}}},
        {"5-axis branch without pivot", "cycle800", with(in_branch(point(1, pos), 4), Vec3{1, 0, 0}, 4), TiltFrame{4, TiltOwner::Feature, pos, {1, 0, 0}}},
        {"vertical exit axis", "cycle800", with(point(1, pos), Vec3{0, 0, 1}, 9), std::nullopt},
        {"exit axis without feature", "cycle800", with(point(1, pos), Vec3{1, 0, 0}, std::nullopt), std::nullopt},
        {"mode none", "none", in_branch(point(1, pos, {0, 0, 1}), 1), std::nullopt},
        {"mode None is not none", "None", in_branch(point(1, pos, {0, 0, 1}), 1), TiltFrame{1, TiltOwner::Branch, {5, 5, 5}, {0, 0, 1}}},
        {"mode with a blank is not none", "none ", with(point(1, pos), Vec3{1, 0, 0}, 9), TiltFrame{9, TiltOwner::Feature, pos, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(point_tilt_frame(c.frame_mode, c.p, groups), c.expected);
    }
}

// Shown with the number the user knows the point by, and read in English and German.
TEST(PathGeometry, RefusalsNameThePointByItsPlanNumberAndAreTranslated) {
    ProbePoint p = point(7, {10, 20, 30}, {0, 0, 1}, "-Z");
    p.approach_dist = -3;
    // The error has no point number by itself; the caller adds it with path_refusal_text, here 3
    // although the id is 7.
    const std::string refusal = path_refusal_text(3, approach_position(p, 5).error());
    EXPECT_EQ(refusal, "✗ Nokta 3: yaklaşma mesafesi (-3) sıfır, negatif ya da geçersiz; prob yüzeyde ya da malzemenin "
                       "içinde kalırdı.");
    EXPECT_EQ(path_refusal_text("—", "x"), "✗ Nokta —: x");
    set_language("en");
    EXPECT_EQ(tr(refusal), "✗ Point 3: the approach distance (-3) is zero, negative or invalid; the probe would start "
                           "on the surface or inside the material.");
    set_language("de");
    EXPECT_EQ(tr(path_refusal_text(12, exit_path_points(point(8, {}, {}, "normal"), 5, 50).error())),
              "✗ Punkt 12: Flächennormale ist null oder ungültig; die Anfahrrichtung lässt sich nicht bestimmen.");
    set_language("tr");

    // Every refusal the functions give reads whole in both languages.
    ProbePoint no_normal = point(1, {}, {}, "normal");
    ProbePoint no_position = point(2, {kNaN, 0, 0}, {0, 0, 1}, "-Z");
    ProbePoint short_retreat = point(3, {}, {0, 0, 1}, "-Z");
    short_retreat.retract_dist = 0;
    ProbePoint on_touch = point(4, {1, 2, 3}, {0, 0, 1}, "-Z");
    on_touch.approach_pos = Float3{1, 2, 3};
    ProbePoint retreat_on_touch = point(5, {1, 2, 3}, {0, 0, 1}, "-Z");
    retreat_on_touch.retreat_pos = Float3{1, 2, 3};
    ProbePoint bad_exit = point(6, {}, {0, 0, 1}, "-Z");
    bad_exit.exit_axis = Vec3Xyz{0, 0, 0};
    bad_exit.exit_dist = 5;
    // Each entry fails for a different reason: p brings the negative approach distance, and the
    // last one is a usable point with a NaN safe height.
    const std::vector<std::string> refusals = {
        approach_position(no_normal, 5).error(),     approach_position(no_position, 5).error(),
        approach_position(p, 5).error(),             retreat_position(short_retreat, 5).error(),
        approach_position(on_touch, 5).error(),      retreat_position(retreat_on_touch, 5).error(),
        exit_path_points(bad_exit, 5, 50).error(),   exit_path_points(point(9, {}, {0, 0, 1}, "-Z"), 5, kNaN).error(),
    };
    // The dictionaries are passed in directly, so this loop does not depend on the language set
    // above.
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    for (const std::string& reason : refusals) {
        const std::string shown = path_refusal_text(3, reason);
        SCOPED_TRACE(shown);
        const std::string english = translate_chain(dictionaries.english, shown);
        const std::string german = translate_chain(dictionaries.german, shown);
        EXPECT_EQ(english.rfind("✗ Point 3: ", 0), 0u) << english;
        EXPECT_EQ(german.rfind("✗ Punkt 3: ", 0), 0u) << german;
        // Turkish letters in the English text would mean that part of the sentence was left
        // untranslated.
        for (const char* letter : {"ş", "ı", "ğ", "ç"}) EXPECT_EQ(english.find(letter), std::string::npos) << english;
    }
}
