/*
 * Covers how a picked surface position and normal become a ProbePoint. A typical test makes a
 * state with one active branch, calls add_point_from_pick and then looks at the point, the
 * branch's id list, the id counter and the log together, because a refusal must leave the first
 * three alone and still tell the user why. The direction checks, the exit axes for 5-axis branches
 * and the translation of the logged text are tested through their own functions.
 */
#include "plan/new_points.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "plan_fixtures.h"
#include "project/json_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plan_fixtures;

namespace {

AppStateRes with_active_branch(PointGroup g, std::uint8_t new_point_dir = 0) {
    AppStateRes s;
    s.active_group = g.id;
    s.groups = {std::move(g)};
    s.new_point_dir = new_point_dir;
    return s;
}

// A model 300 mm wide whose only surface near the origin is a wall at x = 40 facing -X.
LoadedMesh wall_model(float extent) {
    LoadedMesh mesh = model_with_box({0, 0, 0}, {extent, extent, extent});
    add_rectangle(mesh, {40, -50, -50}, {40, 50, 50});
    finish_model(mesh);
    return mesh;
}

}  // namespace

TEST(NewPoints, AutomaticDirectionFollowsTheDominantAxisOnlyInWcsBranches) {
    struct Case { const char* purpose; Vec3 normal; const char* dir_mode; };
    // The direction is the probe's movement, so it has the opposite sign of the dominant normal
    // component: -0.9 in X gives +X. On a tie the later axis wins, as 0.6/0/0.6 gives -Z and
    // -0.7/0.7/0 gives -Y, unlike dominant_axis_label, which prefers X. In the measure and
    // distance branches the text is "normal".
    const Case cases[] = {{"wcs", {0, 0, 1}, "-Z"},         {"wcs", {0.6f, 0, 0.6f}, "-Z"},
                          {"wcs", {-0.7f, 0.7f, 0}, "-Y"},  {"wcs", {-0.9f, 0.1f, 0.1f}, "+X"},
                          {"wcs", {0, 0, -1}, "+Z"},         {"wcs", {0.8f, 0.6f, 0}, "-X"},
                          {"measure", {0, 0, 1}, "normal"}, {"distance", {1, 0, 0}, "normal"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.purpose << " " << c.normal.x << " " << c.normal.y << " " << c.normal.z);
        AppStateRes s = with_active_branch(branch(4, c.purpose));
        ASSERT_TRUE(add_point_from_pick(s, {1, 2, 3}, c.normal));
        ASSERT_EQ(s.points.size(), 1u);
        EXPECT_EQ(s.points[0].dir_mode, c.dir_mode);
        EXPECT_EQ(s.points[0].branch_id, 4u);
        EXPECT_EQ(s.points[0].feature_id, 4u);
        // The default counter starts at 0, so 0 is a real point id and not a mark for none.
        EXPECT_EQ(s.groups[0].point_ids, (std::vector<std::uint64_t>{0}));
    }
}

TEST(NewPoints, BuildsThePointAndLogsItsCoordinates) {
    AppStateRes s;
    s.next_id = 41;
    ASSERT_TRUE(add_point_from_pick(s, {0.004f, -0.003f, 25.5f}, {0, 0, 1}));
    ProbePoint expected;
    expected.id = 41;
    expected.pos = {0.004f, -0.003f, 25.5f};
    expected.normal = {0, 0, 1};
    expected.dir_mode = "normal";
    expected.hole_ring = false;
    EXPECT_EQ(s.points, (std::vector<ProbePoint>{expected}));
    EXPECT_EQ(s.next_id, 42u);
    ASSERT_EQ(s.log.size(), 1u);
    // The log counts points by their place in the list, 1 here, although the id is 41. Coordinates
    // are rounded to two decimals, and -0.003 appears as 0.00 without a minus sign.
    EXPECT_EQ(s.log.back(), (LogEntry{"Nokta 1 eklendi — X0.00 Y0.00 Z25.50 [normal]", LogLevel::Success}));

    s.new_point_dir = 6;  // fixed "+X" without a branch: no direction check
    // As floats, -0.005 lies just inside the rounding limit and prints as 0.00, while -12.345 lies
    // just beyond it and becomes -12.35.
    ASSERT_TRUE(add_point_from_pick(s, {-0.005f, -12.345f, 1e4f}, {0, 0, 1}));
    EXPECT_EQ(s.points.back().dir_mode, "+X");
    EXPECT_FALSE(s.points.back().branch_id);
    EXPECT_EQ(s.log.back().text, "Nokta 2 eklendi — X0.00 Y-12.35 Z10000.00 [+X]");

    // A branch id that names no branch is kept, without feature id.
    s.active_group = 77;
    ASSERT_TRUE(add_point_from_pick(s, {0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(s.points.back().branch_id, 77u);
    EXPECT_FALSE(s.points.back().feature_id);
}

TEST(NewPoints, WcsBranchUsesEachProbingDirectionOnce) {
    AppStateRes s = with_active_branch(branch(4, "wcs"));
    ASSERT_TRUE(add_point_from_pick(s, {0, 0, 0}, {0, 0, 1}));
    const AppStateRes before = s;
    // The normal leans a little towards X, but Z still dominates, so this counts as the Z-
    // direction already taken by the first point.
    EXPECT_FALSE(add_point_from_pick(s, {5, 5, 0}, {0.1f, 0, 1}));
    EXPECT_EQ(s.points, before.points);
    EXPECT_EQ(s.next_id, before.next_id);
    EXPECT_EQ(s.groups, before.groups);
    ASSERT_EQ(s.log.back().level, LogLevel::Warning);
    EXPECT_NE(s.log.back().text.find("WCS ölçümünde Z- yönünde zaten bir ölçüm var"), std::string::npos);
    EXPECT_EQ(s.toast_text, s.log.back().text);

    // Other axes are free; a batch may not use one twice, even in an empty branch.
    EXPECT_FALSE(check_point_direction(s, 4, {{1, 0, 0}, {0, -1, 0}}));
    AppStateRes empty = with_active_branch(branch(5, "wcs"));
    // These checks return the refusal text, and an empty optional means the directions are
    // accepted. The vectors are probing directions: {-1, 0, 0} is reported as X-, whereas a pick
    // with normal +Z is probed along Z-.
    const std::optional<std::string> refusal = check_point_direction(empty, 5, {{-1, 0, 0}, {-1, 0, 0}});
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find(" X- "), std::string::npos);
    // A batch that replaces the branch's points meets only itself: Z- is free again, twice is not.
    EXPECT_FALSE(check_branch_directions(s, 4, {{0, 0, -1}, {1, 0, 0}}));
    EXPECT_TRUE(check_branch_directions(s, 4, {{0, 0, -1}, {0.1f, 0, -1}}));
    // Measuring branches have no such rule.
    AppStateRes measuring = with_active_branch(branch(6, "measure"));
    EXPECT_FALSE(check_point_direction(measuring, 6, {{-1, 0, 0}, {-1, 0, 0}}));
}

TEST(NewPoints, DominantAxisLabelsBreakTiesForXThenY) {
    struct Case { Vec3 d; const char* label; };
    // Zero and minus zero count as positive, so a vector without any length still gets the label
    // X+.
    const Case cases[] = {{{-1, 0, 0}, "X-"}, {{1, 1, 1}, "X+"}, {{0, -1, 1}, "Y-"},
                          {{0, 0.5f, -0.6f}, "Z-"}, {{0, 0, 0}, "X+"}, {{-0.0f, 0, 0}, "X+"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(dominant_axis_label(c.d), c.label);
    }
}

TEST(NewPoints, RefusesUnusablePicksAndAnExhaustedCounter) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::pair<Vec3, Vec3> picks[] = {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {kNaN, 0, 1}}, {{kNaN, 0, 0}, {0, 0, 1}}};
    for (const auto& [pos, normal] : picks) {
        AppStateRes s = with_active_branch(branch(4));
        EXPECT_FALSE(add_point_from_pick(s, pos, normal));
        EXPECT_TRUE(s.points.empty());
        // An id left here would name a point that was not created.
        EXPECT_TRUE(s.groups[0].point_ids.empty());
        EXPECT_EQ(s.log.back().level, LogLevel::Warning);
    }
    AppStateRes full;
    // kIdLimit - 1 is already treated as used up: it is not handed out, and the counter stays
    // where it is.
    full.next_id = kIdLimit - 1;
    EXPECT_FALSE(add_point_from_pick(full, {0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(full.points.empty());
    EXPECT_EQ(full.next_id, kIdLimit - 1);
    EXPECT_EQ(full.log.back().level, LogLevel::Error);
}

TEST(NewPoints, FiveAxisBranchPointsLeaveAlongTheToolAxisOnTheirSide) {
    // The branch axis passed in is +X or +Z; `axis` is the side expected after the choice. A
    // normal along -Z turns the axis to -Z. With the normal across a +X axis, -X wins because it
    // is open for 225 mm, while +X ends at the wall after 39.4 mm. The 1 mm model would give 0.75
    // mm and is raised to 1.
    struct Case { float extent; Vec3 normal; Vec3 axis; float distance; };
    const Case cases[] = {
        {300, {0, 0, 1}, {0, 0, 1}, 225},   // nothing above: 0.75 × 300
        {300, {0, 0, -1}, {0, 0, -1}, 225},
        {1, {0, 0, 1}, {0, 0, 1}, 1},       // at least 1 mm
        // Axis in the surface: the free side wins (the wall at x = 40 limits +X).
        {300, {0, 0, 1}, {-1, 0, 0}, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extent << " " << c.axis.x << " " << c.axis.z);
        AppStateRes s = with_active_branch(five_axis_branch(3, {0, 0, 0}, c.axis.x != 0 ? Vec3{1, 0, 0} : Vec3{0, 0, 1}));
        s.mesh = wall_model(c.extent);
        ASSERT_TRUE(add_point_from_pick(s, {0, 0, 0}, c.normal));
        const ProbePoint& p = s.points.back();
        ASSERT_TRUE(p.exit_axis);
        expect_vec_near(to_vec3(*p.exit_axis), c.axis);
        EXPECT_NEAR(*p.exit_dist, c.distance, 1e-3f);
        EXPECT_TRUE(p.axial_safe);
    }
    // Towards the wall the free distance is the way to it, from 0.6 mm off the surface.
    AppStateRes s;
    s.mesh = wall_model(300);
    // The axis of length 2 does not halve the distance, so its length has no influence on the
    // result in mm.
    const std::optional<ExitAxis> toward_wall = derive_exit_axis(s, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    ASSERT_TRUE(toward_wall);
    EXPECT_NEAR(toward_wall->distance, 40 - 0.6f, 1e-3f);
    EXPECT_FALSE(derive_exit_axis(s, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}));
    s.mesh.reset();
    EXPECT_FALSE(derive_exit_axis(s, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}));
}

TEST(NewPoints, RefreshExitAxesCountsNewAndNoticeablyTurnedAxes) {
    AppStateRes s;
    s.mesh = wall_model(300);
    PointGroup wcs = five_axis_branch(2, {0, 0, 0}, {0, 0, 1});
    wcs.purpose = "wcs";
    s.groups = {five_axis_branch(1, {0, 0, 0}, {0, 0, 1}), wcs};
    const auto with_axis = [](ProbePoint p, std::optional<Vec3> axis) {
        if (axis) p.exit_axis = to_xyz(*axis);
        return p;
    };
    const float small = std::sin(2.0f * 0.017453292f);
    s.points = {with_axis(in_branch(point(1), 1), std::nullopt),                            // new: counted
                with_axis(in_branch(point(2), 1), normalized_or_zero({small, 0, 1})),      // 2° turn: set, not counted
                with_axis(in_branch(point(3), 1), Vec3{1, 0, 0}),                          // 90° turn: counted
                with_axis(in_branch(point(4), 2), std::nullopt),                           // wcs branch: skipped
                [] { ProbePoint p = in_branch(point(5), 1); p.hole_ring = true; return p; }()};
    EXPECT_EQ(refresh_exit_axes(s), 2u);
    // The slightly turned axis is replaced by the branch's exact one too; it is just left out of
    // the count.
    for (std::size_t i : {0u, 1u, 2u}) {
        EXPECT_EQ(s.points[i].exit_axis, (Vec3Xyz{0, 0, 1}));
        EXPECT_TRUE(s.points[i].axial_safe);
    }
    EXPECT_FALSE(s.points[3].exit_axis);
    // Point 5 is marked hole_ring and gets no axis, although its branch has one.
    EXPECT_FALSE(s.points[4].exit_axis);
    s.mesh.reset();
    EXPECT_EQ(refresh_exit_axes(s), 0u);
}

// The composed log lines and refusals reach the user in the chosen language.
TEST(NewPoints, LoggedTextsAreTranslated) {
    AppStateRes s = with_active_branch(branch(4, "wcs"));
    ASSERT_TRUE(add_point_from_pick(s, {1, -2.5f, 3}, {0, 0, 1}));
    // The second pick repeats the Z- direction on purpose, so the log holds one success line and
    // one refusal, both stored in Turkish and translated by tr when read.
    ASSERT_FALSE(add_point_from_pick(s, {1, 2, 3}, {0, 0, 1}));
    struct Case { const char* language; const char* added; const char* refused_start; };
    const Case cases[] = {
        {"en", "Point 1 added — X1.00 Y-2.50 Z3.00 [-Z]", "The WCS measurement already has a measurement in direction Z-"},
        {"de", "Punkt 1 hinzugefügt — X1.00 Y-2.50 Z3.00 [-Z]", "Die WCS-Messung hat bereits eine Messung in Richtung Z-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        set_language(c.language);
        EXPECT_EQ(tr(s.log[0].text), c.added);
        EXPECT_EQ(tr(s.log[1].text).rfind(c.refused_start, 0), 0u) << tr(s.log[1].text);
    }
    // The chosen language outlives the test, so Turkish is set again for the tests that follow.
    set_language("tr");
}
