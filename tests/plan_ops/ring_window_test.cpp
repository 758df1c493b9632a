// The ring window's logic: the circle from the picks, the kind check, picks and closing, the depth
// and series rows and the summary line.
#include "plan_ops/ring_window.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"
#include "ring_models.h"

#include <gtest/gtest.h>

using namespace plan_fixtures;

namespace {

// Three picks on the wall of the Ø20 hole at the origin, 8 mm down, with the wall's normals.
AppStateRes picked_hole(bool with_cad_faces) {
    // The second pick lies 5 higher than the other two, so the plane through the three is tilted.
    // Each normal points from its pick to the axis, as on the wall of a hole. `with_cad_faces`
    // decides whether the model has cylinder data or looks like an STL.
    AppStateRes s;
    s.mesh = ring_models::hole_block(10.0f, 30.0f, false, with_cad_faces);
    s.circle_picks = {{0, 10, -8}, {-10, 0, -3}, {0, -10, -8}};
    s.circle_pick_normals = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}};
    s.show_ring_window = true;
    return s;
}

}  // namespace

// Three sources are tried in turn: the CAD face under the picks, the wall normals when there is no
// face data, and the stored ring when one is being edited. `fit` tells the first from the second.
TEST(RingWindow, TheCircleComesFromTheCadCylinderTheWallNormalsOrTheEditedRing) {
    AppStateRes with_faces = picked_hole(true);
    const RingWindowCircle cad = ring_window_circle(with_faces);
    ASSERT_TRUE(cad.circle);
    EXPECT_EQ(cad.fit, CylinderFit::AllPicks);
    EXPECT_FLOAT_EQ(cad.circle->radius, 10.0f);
    EXPECT_NEAR(cad.circle->centre.x, 0.0f, 1e-4);
    EXPECT_NEAR(cad.circle->centre.y, 0.0f, 1e-4);

    // An STL: the picks at different heights still give the section across the wall's axis.
    AppStateRes stl = picked_hole(false);
    const RingWindowCircle mesh_only = ring_window_circle(stl);
    ASSERT_TRUE(mesh_only.circle);
    EXPECT_EQ(mesh_only.fit, CylinderFit::None);
    // A circle drawn straight through the three tilted picks would have a radius of about 10.06.
    // The tolerance of 0.001 rules that out, so the normals must have been used.
    EXPECT_NEAR(mesh_only.circle->radius, 10.0f, 1e-3);

    AppStateRes two = picked_hole(false);
    // Only the picks are shortened, and two of them do not fix a circle however many normals
    // remain.
    two.circle_picks.pop_back();
    EXPECT_FALSE(ring_window_circle(two).circle);

    AppStateRes editing;
    CircleFeature ring;
    ring.id = 4;
    ring.center = {1, 2, 3};
    ring.radius = 9.7f;
    ring.allowance = 0.3f;
    ring.is_inner = true;
    ring.normal = {0, 0, 1};
    editing.circles = {ring};
    // There are no picks and no model in this state, so the circle can come only from the ring
    // with this id.
    editing.ring_edit_id = 4;
    const RingWindowCircle edited = ring_window_circle(editing);
    ASSERT_TRUE(edited.circle);
    EXPECT_FLOAT_EQ(edited.circle->radius, 10.0f);  // the nominal radius: the allowance added back
    expect_vec_near(edited.circle->centre, {1, 2, 3});
}

// The window asks for its circle in each frame, so the search is kept in the state and repeated
// only when the first three picks change. A counting finder makes the repeats visible.
TEST(RingWindow, TheCylinderIsFittedOncePerSetOfThreePicks) {
    AppStateRes s = picked_hole(true);
    int fits = 0;
    // Calls the real search and counts it, so the results stay genuine while the number of calls
    // can be checked.
    const CylinderFinder counting = [&](const PickTriple& picks, const LoadedMesh& mesh) {
        ++fits;
        return cylinder_from_picks(picks, mesh);
    };
    for (int frame = 0; frame < 5; ++frame) {
        const RingWindowCircle shown = ring_window_circle(s, counting);
        ASSERT_TRUE(shown.circle);
        EXPECT_EQ(shown.fit, CylinderFit::AllPicks);
        EXPECT_FLOAT_EQ(shown.circle->radius, 10.0f);
    }
    EXPECT_EQ(fits, 1);

    s.circle_picks.push_back({10, 0, -5});  // a fourth pick: the circle still comes from the first three
    (void)ring_window_circle(s, counting);
    EXPECT_EQ(fits, 1);

    s.circle_picks[1] = {-10, 0, -6};  // another pick on the same wall: fitted again, once
    (void)ring_window_circle(s, counting);
    (void)ring_window_circle(s, counting);
    EXPECT_EQ(fits, 2);

    // No cylinder found is kept too: the fallback circle does not look again every frame.
    const CylinderFinder finds_none = [&](const PickTriple&, const LoadedMesh&) {
        ++fits;
        return std::optional<PickCylinder>{};
    };
    // These are the first three picks from the start of the test, for which a cylinder was found
    // then. It is searched for again, so just the latest set is remembered, not each one seen.
    s.circle_picks[1] = {-10, 0, -3};
    for (int frame = 0; frame < 3; ++frame) {
        const RingWindowCircle fallback = ring_window_circle(s, finds_none);
        ASSERT_TRUE(fallback.circle);
        EXPECT_EQ(fallback.fit, CylinderFit::None);
    }
    EXPECT_EQ(fits, 3);
}

// The kind follows from comparing each normal with the direction from its pick to the centre. It
// is given only when all three clearly agree; otherwise it stays open and no mismatch is reported.
TEST(RingWindow, ThePickedSurfaceDecidesTheKind) {
    struct Case {
        const char* name;
        std::vector<Vec3> normals;
        // Empty when the normals do not settle it.
        std::optional<PickedKind> kind;
    };
    // The picks lie at +Y, -X and -Y. In the third row the normal (0.2, 1, 0) at -X has only about
    // 0.2 of its length towards the centre, too little to count as facing it.
    const std::vector<Case> cases = {
        {"normals towards the centre", {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}}, PickedKind::Hole},
        {"normals away from it", {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, PickedKind::Pin},
        {"one nearly along the wall", {{0, -1, 0}, {0.2f, 1, 0}, {0, 1, 0}}, std::nullopt},
        {"mixed", {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}}, std::nullopt},
        {"two normals", {{0, -1, 0}, {1, 0, 0}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = picked_hole(false);
        s.circle_pick_normals = c.normals;
        EXPECT_EQ(picked_ring_kind(s, {0, 0, -8}), c.kind);
        s.ring_is_inner = false;
        // With no kind decided, both this and the check for a hole come out false, so an unclear
        // surface does not block the user.
        EXPECT_EQ(ring_kind_mismatch(s, {0, 0, -8}), c.kind == PickedKind::Hole);
        s.ring_is_inner = true;
        EXPECT_EQ(ring_kind_mismatch(s, {0, 0, -8}), c.kind == PickedKind::Pin);
        // A ring under edit is not held to the normals of earlier picks, so the mismatch check is
        // off whatever the surface says.
        s.ring_edit_id = 1;
        EXPECT_FALSE(ring_kind_mismatch(s, {0, 0, -8}));
    }
    EXPECT_EQ(ring_kind_mismatch_text(PickedKind::Hole, false),
              "⚠ Seçilen yüzey bir DELİK duvarı (normaller merkeze bakıyor) — 'Pim (Dış)' seçili. Bu halka oluşturulamaz.");
}

// Three ways to drop picks share one table: removing one, closing the window and pressing Esc.
// They differ in whether the window stays open and whether the typed overrides survive.
TEST(RingWindow, PicksRemovedClosedOrCancelled) {
    struct Case {
        const char* name;
        std::size_t picks;
        bool editing;
        std::function<bool(AppStateRes&)> act;
        // The value the function returns.
        bool rebuild;
        std::size_t picks_left;
        bool open;
        bool overrides_cleared;
    };
    // A circle needs three picks: removing one of three closes the window, removing one of four
    // does not. An index past the end removes nothing but still clears the overrides. Esc acts
    // only on an unfinished set of picks and leaves three alone.
    const std::vector<Case> cases = {
        {"remove one of three", 3, false, [](AppStateRes& s) { return remove_circle_pick(s, 1); }, true, 2, false, true},
        {"remove one of four", 4, false, [](AppStateRes& s) { return remove_circle_pick(s, 0); }, true, 3, true, true},
        {"remove beyond the list", 3, false, [](AppStateRes& s) { return remove_circle_pick(s, 7); }, true, 3, true, true},
        {"close with three picks", 3, false, close_ring_window, true, 0, false, true},
        {"close while editing", 0, true, close_ring_window, false, 0, false, true},
        {"Esc with two picks", 2, false, cancel_circle_picks, true, 0, true, false},
        {"Esc with three picks", 3, false, cancel_circle_picks, false, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        // The same position for each pick is enough, as only their number is looked at.
        s.circle_picks.assign(c.picks, Vec3{1, 2, 3});
        s.circle_pick_normals.assign(c.picks, Vec3{0, 0, 1});
        s.show_ring_window = true;
        if (c.editing) s.ring_edit_id = 5;
        s.ring_z_override = 3.0f;
        s.ring_contact_text = "0 90 180";
        s.ring_depth_from_edge = 5.0f;
        EXPECT_EQ(c.act(s), c.rebuild);
        EXPECT_EQ(s.circle_picks.size(), c.picks_left);
        // Picks and normals belong together by index, so both lists must shrink in step.
        EXPECT_EQ(s.circle_pick_normals.size(), c.picks_left);
        EXPECT_EQ(s.show_ring_window, c.open);
        // True only when all three typed values are gone.
        EXPECT_EQ(!s.ring_z_override && s.ring_contact_text.empty() && !s.ring_depth_from_edge, c.overrides_cleared);
    }
}

// Switches the depth between mouth and absolute Z and changes the series count, checking which
// values are filled in for the user and which of the user's own are left alone.
TEST(RingWindow, DepthAndSeriesRows) {
    AppStateRes s;
    s.mesh = ring_models::hole_block(10.0f, 30.0f, false);
    const RingCircle hole{{0, 0, -12}, 10.0f, {0, 0, 1}};
    // While the depth is an absolute Z, there is no mouth height to show.
    EXPECT_FALSE(ring_mouth_preview(s, hole));
    s.ring_z_override = -20.0f;  // typed before the mode changed: the mouth decides from now on
    choose_ring_depth_from_mouth(s);
    // With nothing typed yet, the mode starts at 5.
    EXPECT_EQ(s.ring_depth_from_edge, 5.0f);
    EXPECT_FALSE(s.ring_z_override);
    s.ring_depth_from_edge = 7.5f;
    choose_ring_depth_from_mouth(s);
    // Choosing the mode again must not put the starting value back over what was typed.
    EXPECT_EQ(s.ring_depth_from_edge, 7.5f);
    // The pair holds the mouth and the ring height: 0 and 0 - 7.5 = -7.5. The circle's own Z of
    // -12 plays no part.
    EXPECT_EQ(ring_mouth_preview(s, hole), (std::pair<float, float>{0.0f, -7.5f}));
    choose_ring_absolute_z(s);
    EXPECT_FALSE(s.ring_depth_from_edge);

    set_ring_series_count(s, 3);
    EXPECT_EQ(s.ring_series_count, 3u);
    // The first switch to a series fills in a range from 2 to 10; raising the count later keeps
    // the range the user has set.
    EXPECT_EQ(s.ring_series_first, 2.0f);
    EXPECT_EQ(s.ring_series_last, 10.0f);
    s.ring_series_first = 4.0f;
    s.ring_series_last = 8.0f;
    set_ring_series_count(s, 4);
    EXPECT_EQ(s.ring_series_first, 4.0f);
    EXPECT_EQ(s.ring_series_last, 8.0f);
}

TEST(RingWindow, TheSummaryLineNamesWhatWillBeMeasured) {
    struct Case {
        std::uint64_t count;
        float start;
        // Empty means that the points share the full turn, 360 / count.
        std::optional<float> step;
        std::string angles;
        float allowance;
        std::string line;
    };
    // The arc is the way from the first point to the last: 3 × 90 = 270°, or 3 × 60 = 180° with a
    // typed step. A count of 0 is shown as 1 point, and an allowance of 0 is left out. Three
    // angles replace the count, while "0 5" has too few and falls back to it.
    const std::vector<Case> cases = {
        {4, 0, std::nullopt, "", 0, "» 4 nokta · 0.0° başlangıç · 90.0° artış (yay 270°)"},
        {4, 10, 60.0f, "", -0.25f, "» 4 nokta · 10.0° başlangıç · 60.0° artış (yay 180°) · pay -0.25"},
        {0, 0, std::nullopt, "", 0, "» 1 nokta · 0.0° başlangıç · 360.0° artış (yay 0°)"},
        {4, 0, std::nullopt, "45, 135, -90", 0.3f, "» 3 nokta · temas açıları 45° / 135° / -90° · pay +0.30"},
        {4, 0, std::nullopt, "0 5", 0, "» 4 nokta · 0.0° başlangıç · 90.0° artış (yay 270°)"},
    };
    for (const Case& c : cases) {
        AppStateRes s;
        s.ring_point_count = c.count;
        s.ring_start_angle = c.start;
        s.ring_angle_step = c.step;
        s.ring_contact_text = c.angles;
        s.ring_allowance = c.allowance;
        EXPECT_EQ(ring_summary_line(s), c.line);
    }
}

// The frame comes from the active branch or, while a ring is edited, from the branch its points
// belong to. The axis is returned with unit length, turned towards the points' way out, or upwards
// when they have none.
TEST(RingWindow, TheBranchFrameIsThatOfTheRingAndFacesItsWayOut) {
    struct Case {
        const char* name;
        std::vector<PointGroup> groups;
        std::optional<std::uint64_t> active;
        std::optional<std::uint64_t> edit_id;
        std::optional<Vec3> exit_axis;  // of the edited ring's points
        std::optional<RingBranchFrame> frame;
    };
    // Length 2 and pointing down, so the expected (0, 0, 1) needs both the scaling and the turn.
    const PointGroup down = five_axis_branch(2, {0, 0, 50}, {0, 0, -2});
    const PointGroup across = five_axis_branch(3, {5, 0, 0}, {1, 0, 0});
    // A zero vector has no direction to normalise, so no frame may come from it.
    PointGroup zero_axis = five_axis_branch(4, {0, 0, 0}, {0, 0, 0});
    PointGroup no_pivot = five_axis_branch(5, {0, 0, 0}, {0, 0, 1});
    no_pivot.frame_pivot.reset();
    const std::vector<Case> cases = {
        {"active branch, turned up", {down}, 2, std::nullopt, std::nullopt, RingBranchFrame{{0, 0, 50}, {0, 0, 1}}},
        {"3-axis branch", {branch(2)}, 2, std::nullopt, std::nullopt, std::nullopt},
        {"frame without a direction", {zero_axis}, 4, std::nullopt, std::nullopt, std::nullopt},
        {"frame without a pivot", {no_pivot}, 5, std::nullopt, std::nullopt, std::nullopt},
        {"edited ring's own branch, towards its way out", {down, across}, 2, 7, Vec3{-1, 0, 0},
         RingBranchFrame{{5, 0, 0}, {-1, 0, 0}}},
        {"edited ring without a way out: up", {down}, std::nullopt, 7, std::nullopt, RingBranchFrame{{0, 0, 50}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        s.groups = c.groups;
        s.active_group = c.active;
        s.ring_edit_id = c.edit_id;
        // An edited ring is known here just by a point with its feature id; no circle is added.
        // The point goes into the last group, so in the row with two branches it belongs to 3
        // while 2 is active, and the point's branch must win.
        if (c.edit_id) {
            ProbePoint p = point(1);
            p.feature_id = 7;
            p.branch_id = c.groups.back().id;
            if (c.exit_axis) p.exit_axis = to_xyz(*c.exit_axis);
            s.points = {p};
        }
        EXPECT_EQ(ring_branch_frame(s), c.frame);
    }
}
