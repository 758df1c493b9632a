// "Onayla" and "İptal" of the ring window: tables of window states and the plans (and undo stacks)
// they leave behind, for one ring, depth series and the regeneration of an edited ring.
#include "plan_ops/ring_confirm.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"
#include "log_checks.h"
#include "app/snapshots.h"
#include "plan/branch_order.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/ring_points.h"
#include "plan_ops/ring_window.h"
#include "ring_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

using namespace plan_fixtures;

namespace {

// Every ordered comparison with NaN is false, so a plain range check such as "below the minimum"
// would let it through. Each numeric field of the window therefore gets a case with it.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Centre, radius and axis of the circle as fitted. The mouth of the test hole is at Z 0, so this
// circle lies 8 mm deep; the depth cases below rely on that.
const RingCircle kHole{{0, 0, -8}, 10.0f, {0, 0, 1}};

// A hole ring window as three clicks leave it, with a 4-point ring asked for.
AppStateRes hole_window() {
    AppStateRes s;
    s.mesh = ring_models::hole_block(10.0f, 30.0f, false);
    // Three clicks on the wall at Z -8, each 10 mm from the axis. The normals in the next line
    // belong to them by index and point towards the axis, as on the inside of a hole.
    s.circle_picks = {{0, 10, -8}, {10, 0, -8}, {0, -10, -8}};
    s.circle_pick_normals = {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}};
    s.show_ring_window = true;
    s.ring_is_inner = true;
    s.ring_point_count = 4;
    return s;
}

// Names in the order the circles are stored, so a comparison checks creation order as well as
// spelling.
std::vector<std::string> names(const AppStateRes& s) {
    std::vector<std::string> found;
    for (const CircleFeature& c : s.circles) found.push_back(c.name);
    return found;
}

// What a finished confirmation must leave behind: no clicks and no value that belonged to this one
// ring. A leftover override or edit id would silently affect the next ring.
void expect_window_closed(const AppStateRes& s) {
    EXPECT_FALSE(s.show_ring_window);
    EXPECT_TRUE(s.circle_picks.empty());
    EXPECT_TRUE(s.circle_pick_normals.empty());
    // Five optionals tested at once; a single one still holding a value fails the check, even if
    // that value is 0.
    EXPECT_FALSE(s.ring_z_override || s.ring_radius_override || s.ring_angle_step || s.ring_depth_from_edge || s.ring_edit_id);
    EXPECT_TRUE(s.ring_contact_text.empty());
    // A confirmation puts the series count back to 1. Cancelling does not, as the cancel test
    // further down expects.
    EXPECT_EQ(s.ring_series_count, 1u);
}

}  // namespace

// Confirms one ring per case and checks where it was placed, how many points it has, that one undo
// step covers it all, and which window settings are cleared or kept.
TEST(RingConfirm, OneRingTakesTheWindowsValuesAndOneUndoStep) {
    struct Case {
        const char* name;
        // May be null, which makes an empty std::function; calling that would throw, so the loops
        // test it before use.
        std::function<void(AppStateRes&)> setup;
        CylinderFit fit;
        Vec3 centre;
        float radius;  // the stored placement radius
        std::size_t points;
        // Expected true when the fit is backed by most or all of the picks, and false when there
        // is no cylinder fit.
        bool cad_exact;
    };
    const std::vector<Case> cases = {
        {"as fitted", nullptr, CylinderFit::None, {0, 0, -8}, 10.0f, 4, false},
        {"on a CAD cylinder", nullptr, CylinderFit::MostPicks, {0, 0, -8}, 10.0f, 4, true},
        {"typed height", [](AppStateRes& s) { s.ring_z_override = -12.0f; }, CylinderFit::AllPicks, {0, 0, -12}, 10.0f, 4, true},
        {"typed diameter and allowance",
         [](AppStateRes& s) {
             // The override is a radius although the window speaks of a diameter. In a hole the
             // allowance makes the ring smaller: 9.0 - 0.5 = 8.5 is stored.
             s.ring_radius_override = 9.0f;
             s.ring_allowance = 0.5f;
         },
         CylinderFit::None, {0, 0, -8}, 8.5f, 4, false},
        {"contact angles", [](AppStateRes& s) { s.ring_contact_text = " 0, 120, 240 "; }, CylinderFit::None, {0, 0, -8}, 10.0f, 3, false},
        {"depth from the mouth", [](AppStateRes& s) { s.ring_depth_from_edge = 4.0f; }, CylinderFit::None, {0, 0, -4}, 10.0f, 4, false},
        // The frame's axis is turned upwards; the height is the depth along it from the pivot at Z 50.
        {"local depth in a 5-axis frame",
         [](AppStateRes& s) {
             // Dropping the mesh leaves the typed depth as the sole source of the height. It is
             // counted from the pivot along the upward axis: 50 + 12 = 62.
             s.mesh.reset();
             s.groups = {five_axis_branch(2, {0, 0, 50}, {0, 0, -1})};
             s.active_group = 2;
             s.ring_z_override = 12.0f;
         },
         CylinderFit::None, {0, 0, 62}, 10.0f, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = hole_window();
        // A value of its own for the start angle and the first series depth, so the checks at the
        // end can tell a kept setting from one that was reset.
        s.ring_start_angle = 30.0f;
        s.ring_series_first = 2.0f;
        if (c.setup) c.setup(s);
        // Read after the case has made its changes and before confirming, because one case sets an
        // allowance that must be kept.
        const float allowance = s.ring_allowance;
        ASSERT_TRUE(confirm_ring(s, kHole, c.fit, false));
        ASSERT_EQ(s.circles.size(), 1u);
        const CircleFeature& f = s.circles.front();
        expect_vec_near(to_vec3(f.center), c.centre);
        EXPECT_FLOAT_EQ(f.radius, c.radius);
        EXPECT_EQ(s.points.size(), c.points);
        EXPECT_EQ(f.cad_exact, c.cad_exact);
        EXPECT_EQ(s.undo_stack.size(), 1u);
        expect_window_closed(s);
        // What the next ring starts from stays.
        EXPECT_TRUE(s.ring_is_inner);
        EXPECT_EQ(s.ring_point_count, 4u);
        EXPECT_FLOAT_EQ(s.ring_start_angle, 30.0f);
        EXPECT_FLOAT_EQ(s.ring_allowance, allowance);
        EXPECT_FLOAT_EQ(s.ring_series_first, 2.0f);
    }
}

// The blocker's text and the refusal to confirm must agree: for every reason shown to the user,
// confirming returns false and leaves the window, the three picks, the plan and the undo stack
// untouched.
TEST(RingConfirm, ABlockedConfirmationKeepsTheWindowAndThePlan) {
    struct Case {
        const char* name;
        std::function<void(AppStateRes&)> setup;
        bool mismatch;
        std::string reason;
    };
    // The angle list needs at least three readable entries: "0 180" is refused, while three angles
    // are accepted in the test above. In "0, 22,5, 180" the comma is also the separator, so the
    // decimal comma cannot be told apart and the list is rejected.
    const std::vector<Case> cases = {
        {"a decimal comma", [](AppStateRes& s) { s.ring_contact_text = "0, 22,5, 180"; }, false,
         "Temas açıları listesi geçersiz — düzeltin ya da boşaltın"},
        {"two angles", [](AppStateRes& s) { s.ring_contact_text = "0 180"; }, false,
         "Temas açıları listesi geçersiz — düzeltin ya da boşaltın"},
        {"kind against the surface", nullptr, true, "Seçilen tür yüzeyle uyuşmuyor — yukarıdan düzeltin"},
        {"NaN height", [](AppStateRes& s) { s.ring_z_override = kNan; }, false, "Ölçüm yüksekliği Z: geçerli bir sayı değil — düzeltin"},
        {"NaN diameter", [](AppStateRes& s) { s.ring_radius_override = kNan; }, false, "Çap: geçerli bir sayı değil — düzeltin"},
        {"NaN step", [](AppStateRes& s) { s.ring_angle_step = kNan; }, false, "Açı artışı: geçerli bir sayı değil — düzeltin"},
        {"NaN allowance", [](AppStateRes& s) { s.ring_allowance = kNan; }, false, "Pay: geçerli bir sayı değil — düzeltin"},
        {"NaN start angle", [](AppStateRes& s) { s.ring_start_angle = kNan; }, false, "Başlangıç açısı: geçerli bir sayı değil — düzeltin"},
        {"NaN depth", [](AppStateRes& s) { s.ring_depth_from_edge = kNan; }, false, "Derinlik: geçerli bir sayı değil — düzeltin"},
        {"NaN series depth",
         [](AppStateRes& s) {
             // The last depth matters only when more than one ring is asked for, so the count has
             // to be raised for NaN to block here.
             s.ring_series_count = 3;
             s.ring_series_last = kNan;
         },
         false, "Ağızdan ilk / son: geçerli bir sayı değil — düzeltin"},
        {"a full turn per step",
         [](AppStateRes& s) {
             // With 360° per step all four touches fall on the start angle.
             s.ring_point_count = 4;
             s.ring_angle_step = 360.0f;
         },
         false, "İki dokunma aynı açıya düşüyor — açı artışını ya da nokta sayısını düzeltin"},
        {"half a turn with three points",
         [](AppStateRes& s) {
             // The touches lie at 0°, -180° and -360°; the first and third coincide. A negative
             // step has to be wrapped like a positive one to catch this.
             s.ring_point_count = 3;
             s.ring_angle_step = -180.0f;
         },
         false, "İki dokunma aynı açıya düşüyor — açı artışını ya da nokta sayısını düzeltin"},
        // Ø3 ball in the Ø20 hole: a chord of 3 mm needs 2·asin(1.5 / 10) = 17.25°.
        {"three touches one degree apart",
         [](AppStateRes& s) {
             // The limit of 17.25° is shown rounded to 17.3°, while the step asked for is 1°.
             s.ball_radius = 1.5f;
             s.ring_point_count = 3;
             s.ring_angle_step = 1.0f;
         },
         false,
         "Dokunmalar duvarda styli bilyesinin çapından (Ø3.0 mm) yakın: Ø20.0 mm halkada açı artışı en az 17.3° olmalı — "
         "açı artışını ya da nokta sayısını düzeltin"},
        {"typed angles 17 degrees apart, the ball grown by the allowance's smaller hole",
         [](AppStateRes& s) {
             s.ball_radius = 1.5f;
             // The closest typed pair is 120° and 140°, 20° apart. That would be enough on the
             // full Ø20 hole, which needs 17.25°, but not on Ø16, so the check has to use the
             // radius after the allowance.
             s.ring_allowance = 2.0f;  // the hole is placed at Ø16: 2·asin(1.5 / 8) = 21.6°
             s.ring_contact_text = "0, 120, 140";
         },
         false,
         "Dokunmalar duvarda styli bilyesinin çapından (Ø3.0 mm) yakın: Ø16.0 mm halkada açı artışı en az 21.6° olmalı — "
         "açı artışını ya da nokta sayısını düzeltin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = hole_window();
        if (c.setup) c.setup(s);
        // The same state is asked for its reason first and confirmed afterwards; asking must not
        // alter it.
        EXPECT_EQ(ring_confirm_blocker(s, kHole, c.mismatch), std::optional<std::string>(c.reason));
        EXPECT_FALSE(confirm_ring(s, kHole, CylinderFit::None, c.mismatch));
        EXPECT_TRUE(s.show_ring_window);
        EXPECT_EQ(s.circle_picks.size(), 3u);
        EXPECT_TRUE(s.points.empty());
        EXPECT_TRUE(s.undo_stack.empty());
    }
    // Just beyond the ball's diameter along the wall: accepted.
    AppStateRes spread = hole_window();
    spread.ball_radius = 1.5f;
    spread.ring_point_count = 3;
    // At 17.5° the chord is 2·10·sin(8.75°) = 3.04 mm, just over the 3 mm ball, so neighbouring
    // touches no longer overlap.
    spread.ring_angle_step = 17.5f;
    EXPECT_EQ(ring_confirm_blocker(spread, kHole, false), std::nullopt);
    // A series depth nobody will use does not block a single ring.
    AppStateRes single = hole_window();
    // The count is still 1 here, so the last depth is not read.
    single.ring_series_last = kNan;
    EXPECT_EQ(ring_confirm_blocker(single, kHole, false), std::nullopt);
}

// A series spreads its rings evenly between two depths measured from the mouth. Rings that cannot
// be made are left out, numbering depends on how many were made, and the whole series is undone in
// one go.
TEST(RingConfirm, ADepthSeriesIsOneUndoStepNamedInTheOrderMade) {
    struct Case {
        const char* name;
        std::function<void(AppStateRes&)> setup;
        // Depths from the mouth, positive downwards, while the heights below are Z values and
        // therefore negative.
        float first, last;
        std::uint64_t count;
        bool confirmed;
        std::vector<std::string> names;
        std::vector<float> heights;
        std::size_t undo_steps;
    };
    // Three rings from 2 to 10 mm are (10 - 2) / 2 = 4 mm apart: depths 2, 6 and 10, at Z -2, -6
    // and -10. The suffixes 1/1 to 1/3 appear only when several rings were made; a single survivor
    // is plain "Daire 1".
    const std::vector<Case> cases = {
        {"three rings", nullptr, 2, 10, 3, true, {"Daire 1/1", "Daire 1/2", "Daire 1/3"}, {-2, -6, -10}, 1},
        // The deepest ring would lie below the part: the other keeps its own name.
        {"one of two made", nullptr, 2, 60, 2, true, {"Daire 1"}, {-2}, 1},
        // A work-offset branch holds one measurement: the first ring, the others are refused.
        {"a work offset takes the first ring only",
         [](AppStateRes& s) {
             s.groups = {branch(4, "wcs", "Dal 1")};
             s.active_group = 4;
             s.ring_point_count = 8;
         },
         2, 10, 3, true, {"Daire 1"}, {-2}, 1},
        // Without the mouth every ring would land at the same height.
        {"no model", [](AppStateRes& s) { s.mesh.reset(); }, 2, 10, 3, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = hole_window();
        if (c.setup) c.setup(s);
        s.ring_series_count = c.count;
        s.ring_series_first = c.first;
        s.ring_series_last = c.last;
        EXPECT_EQ(confirm_ring(s, kHole, CylinderFit::None, false), c.confirmed);
        EXPECT_EQ(names(s), c.names);
        // Fatal on a wrong count, since the loop indexes the circles by the expected heights.
        ASSERT_EQ(s.circles.size(), c.heights.size());
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            EXPECT_NEAR(s.circles[i].center[2], c.heights[i], 1e-5);
            // Each ring stores its own depth, not the first or last of the series. With the mouth
            // at Z 0 it is the height with its sign turned: -6 gives 6.
            EXPECT_EQ(s.circles[i].depth_from_edge, std::optional<float>(c.heights[i] * -1.0f));
        }
        EXPECT_EQ(s.undo_stack.size(), c.undo_steps);
        // The window closes when at least one ring was made. When none could be placed it stays
        // open and no undo step is left.
        EXPECT_EQ(s.show_ring_window, !c.confirmed);
    }
    AppStateRes s = hole_window();
    s.ring_series_count = 3;
    s.ring_series_first = 2;
    s.ring_series_last = 10;
    ASSERT_TRUE(confirm_ring(s, kHole, CylinderFit::None, false));
    EXPECT_TRUE(logged(s, "Daire 1: 3 halkalı derinlik serisi (2.0..10.0 mm ağızdan).", LogLevel::Success));
    // A single undo removes all three rings with their points.
    ASSERT_TRUE(undo(s));
    EXPECT_TRUE(s.circles.empty());
    EXPECT_TRUE(s.points.empty());
}

namespace {

// A plan with a branch, two rings of branch 2 and another branch active, the first ring's points
// measured by an operation; the window opened to edit that ring.
AppStateRes plan_with_edited_ring() {
    // Builds the starting point of the regeneration tests. The order of the steps fixes the ids:
    // branches 1 and 2, rings 3 and 4, points 0 to 3 on the edited ring and 4 to 7 on the other.
    AppStateRes s;
    s.mesh = ring_models::hole_block(10.0f, 30.0f, false);
    s.groups = {branch(1, "measure", "Dal 1"), branch(2, "measure", "Dal 2")};
    // Ids 1 and 2 are taken by the branches, so the first ring gets 3, the id the editor is opened
    // with below.
    s.next_feature_id = 3;
    s.active_group = 2;
    // New rings go to the active branch, here 2. EXPECT is used because the fatal ASSERT macros
    // cannot stand in a function that returns a value.
    EXPECT_TRUE(generate_ring_points(s, {0, 0, -8}, 10.0f, {0, 0, 1}, true, 4, 0.0f, {}, false).created);
    EXPECT_TRUE(generate_ring_points(s, {0, 0, -20}, 10.0f, {0, 0, 1}, true, 4, 0.0f, {}, false).created);
    sync_branch_order(s);
    std::rotate(s.branch_order.begin(), s.branch_order.begin() + 2, s.branch_order.end());  // [g1, g2, o3, o4]: the edited ring third
    // The active branch is switched away from the ring's own, so a regeneration that put the
    // points into the active branch would be noticed.
    s.active_group = 1;
    s.operations.ops.push_back({9, "Ölç", true, 1, operation_kind::Measure{2, {0, 1, 2, 3}}});
    // The messages of building the plan are removed; what is logged later comes from editing.
    s.log.clear();
    // Comes last because it loads the ring's stored values into the window.
    open_circle_editor(s, 3);
    return s;
}

}  // namespace

// With the same number of points, regenerating replaces the touches in place: ring id, point ids,
// branch, place in the order and the operation that measures the points all survive. With another
// number the point ids cannot be kept.
TEST(RingConfirm, ARegeneratedRingKeepsItsIdentityBranchAndPlace) {
    AppStateRes s = plan_with_edited_ring();
    const std::vector<BranchOrderEntry> order = s.branch_order;
    const std::vector<ProbePoint> old_points = s.points;
    // The first four points now stand as 3, 2, 1, 0. New touches must be matched by id; matching
    // by list position would give id 3 the angle of id 0 and turn the measuring order round.
    std::reverse(s.points.begin(), s.points.begin() + 4);  // the list reordered since: ids keep their angles
    s.ring_start_angle = 45.0f;
    ASSERT_TRUE(confirm_ring(s, {{0, 0, -8}, 10.0f, {0, 0, 1}}, CylinderFit::None, false));
    expect_window_closed(s);
    EXPECT_EQ(names(s), (std::vector<std::string>{"Daire 4", "Daire 5"}));
    const CircleFeature& ring = s.circles.front();
    EXPECT_EQ(ring.id, 3u);
    EXPECT_EQ(ring.point_ids, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(ring.start_angle, 45.0f);
    EXPECT_EQ(s.branch_order, order);
    EXPECT_EQ(s.active_group, std::optional<std::uint64_t>(1));
    // Eight points exist with ids 0 to 7, so 8 means the regeneration handed none out.
    EXPECT_EQ(s.next_id, 8u);  // no fresh ids taken
    EXPECT_EQ(s.next_feature_id, 5u);
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_EQ(s.operations.ops.front().kind, OperationKind(operation_kind::Measure{2, {0, 1, 2, 3}}));
    // Counts the points really checked; without it the loop would pass if the ring had lost its
    // points.
    std::size_t moved = 0;
    for (const ProbePoint& p : s.points) {
        if (p.feature_id != 3u) continue;
        EXPECT_EQ(p.branch_id, std::optional<std::uint64_t>(2));
        // Ring angles start at +Y and grow towards -X, hence the swapped and negated arguments.
        const float angle = std::atan2(-p.pos.x, p.pos.y) * 180.0f / std::numbers::pi_v<float>;
        // atan2 gives -180 to 180, so 360 is added and fmod folds the result into one turn. Point
        // 3 comes out as -45, becomes 315, and matches 45 + 90·3.
        EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), 45.0f + 90.0f * static_cast<float>(p.id), 1e-3);
        ++moved;
    }
    EXPECT_EQ(moved, 4u);
    ASSERT_TRUE(undo(s));
    // Undo returns to the moment of confirming, when the list was already reversed. Reversing
    // again makes it comparable with the copy taken before.
    std::reverse(s.points.begin(), s.points.begin() + 4);
    EXPECT_EQ(s.points, old_points);
    EXPECT_TRUE(logged(s, "Daire 4 — Ø20.00mm, 4 nokta, delik (iç)", LogLevel::Success));
    EXPECT_TRUE(logged(s, "✏ 'Daire 4' yeniden üretildi.", LogLevel::Success));

    // Another count cannot keep the point ids: fresh ones, and nothing points at the old ones.
    AppStateRes more = plan_with_edited_ring();
    more.ring_point_count = 6;
    ASSERT_TRUE(confirm_ring(more, {{0, 0, -8}, 10.0f, {0, 0, 1}}, CylinderFit::None, false));
    EXPECT_EQ(more.circles.front().id, 3u);
    // Six fresh ids from 8 on. Reusing 0 to 3 for some of them would let the operation measure
    // touches at other angles than it was set up for.
    EXPECT_EQ(more.circles.front().point_ids, (std::vector<std::uint64_t>{8, 9, 10, 11, 12, 13}));
    const auto& measure = std::get<operation_kind::Measure>(more.operations.ops.front().kind);
    // The operation itself stays in the list, but its selection is emptied because the points it
    // named are gone.
    EXPECT_TRUE(measure.point_ids.empty());
    EXPECT_EQ(more.branch_order, plan_with_edited_ring().branch_order);
}

// Opening a tilted ring and confirming it without a change must reproduce it. The ring plane's
// normal and the hole's axis differ here, so rebuilding from the normal alone would put the
// touches off the wall.
TEST(RingConfirm, ATiltedRingRegeneratedUnchangedKeepsItsTouches) {
    struct Case {
        const char* name;
        std::optional<float> frame_tilt_deg;  // a 5-axis frame leaning towards +X; absent: a 3-axis branch
        float hole_tilt_deg;
        bool cad_exact;
        std::optional<float> depth_from_edge;
    };
    const Case cases[] = {
        {"5-axis frame 20°, hole 35°", 20.0f, 35.0f, false, std::nullopt},
        {"5-axis frame 10°, hole 40°, exact CAD", 10.0f, 40.0f, true, std::nullopt},
        {"5-axis frame -15°, hole 25°", -15.0f, 25.0f, false, std::nullopt},
        {"3-axis branch, hole 30°", std::nullopt, 30.0f, false, std::nullopt},
    };
    // A unit vector in the XZ plane leaning from +Z towards +X, for example (0.5, 0, 0.866) at
    // 30°; a negative angle leans towards -X.
    const auto lean = [](float deg) {
        const float a = deg * std::numbers::pi_v<float> / 180.0f;
        return Vec3{std::sin(a), 0.0f, std::cos(a)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 hole_axis = lean(c.hole_tilt_deg);
        AppStateRes s;
        ring_models::MeshBuilder b;
        ring_models::axis_wall(b, hole_axis * -30.0f, hole_axis, 6.0f, 60.0f, 0, true);
        s.mesh = b.finish(false);
        s.groups = {c.frame_tilt_deg ? five_axis_branch(1, {0, 0, 0}, lean(*c.frame_tilt_deg)) : branch(1, "measure", "Dal 1")};
        s.active_group = 1;
        RingSettings settings;
        settings.cad_exact = c.cad_exact;
        settings.depth_from_edge = c.depth_from_edge;
        ASSERT_TRUE(generate_ring_points(s, {0, 0, 0}, 6.0f, hole_axis, true, 6, 15.0f, settings, true).created);
        // A copy, because confirming replaces the stored circle and the old axis and normal are
        // still needed afterwards.
        const CircleFeature made = s.circles.front();
        ASSERT_TRUE(made.hole_axis);
        // For unit vectors this means the ring plane's normal and the hole's axis are less than
        // 60° apart. With the frame at -15° and the hole at 25° they differ by 40°, cos 40° =
        // 0.77.
        EXPECT_GT(std::fabs(dot(to_vec3(made.normal), hole_axis)), 0.5f);
        const std::vector<ProbePoint> before = s.points;

        open_circle_editor(s, made.id);
        // The circle is worked out from the window's state as the window would do it, and its
        // result is confirmed as it stands. An error in loading the ring or in deriving the circle
        // shows up in the touches.
        const RingWindowCircle circle = ring_window_circle(s);
        ASSERT_TRUE(circle.circle);
        ASSERT_TRUE(confirm_ring(s, *circle.circle, circle.fit, false));
        ASSERT_EQ(s.circles.size(), 1u);
        ASSERT_EQ(s.points.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            // Ids are compared by position, so the list order has to survive as well.
            EXPECT_EQ(s.points[i].id, before[i].id);
            EXPECT_LT(length(to_vec3(s.points[i].pos) - to_vec3(before[i].pos)), 1e-4f);
            EXPECT_LT(length(to_vec3(s.points[i].normal) - to_vec3(before[i].normal)), 1e-4f);
        }
        ASSERT_TRUE(s.circles.front().hole_axis);
        EXPECT_LT(length(to_vec3(*s.circles.front().hole_axis) - to_vec3(*made.hole_axis)), 1e-6f);
        // Compared exactly, with no tolerance: the plane must be carried over and not drift a
        // little with every edit.
        EXPECT_EQ(s.circles.front().normal, made.normal);
    }
}

// The missing axis has to be found again from the mesh, or the tilted ring would be rebuilt as if
// its hole stood along the ring plane's normal.
TEST(RingConfirm, ATiltedRingFromAnOlderFileKeepsItsTouchesOnTheWall) {
    // A hole leaning 30° in a 3-axis branch, its wall a CAD cylinder face. The file was written
    // before rings stored their hole axis: the model's cylinder under the ring gives it back.
    const Vec3 hole_axis{0.5f, 0.0f, 0.8660254f};
    AppStateRes s;
    ring_models::MeshBuilder b;
    const std::uint32_t face = b.add_face(ring_models::cylinder_face(hole_axis * -30.0f, 6.0f, hole_axis));
    ring_models::axis_wall(b, hole_axis * -30.0f, hole_axis, 6.0f, 60.0f, face, true);
    s.mesh = b.finish(true);
    s.groups = {branch(1, "measure", "Dal 1")};
    s.active_group = 1;
    ASSERT_TRUE(generate_ring_points(s, {0, 0, 0}, 6.0f, hole_axis, true, 6, 15.0f, {}, true).created);
    ASSERT_TRUE(s.circles.front().hole_axis);
    // Puts the ring into the state of such a file; the touches themselves stay those of the tilted
    // hole.
    s.circles.front().hole_axis.reset();
    const std::vector<ProbePoint> before = s.points;

    open_circle_editor(s, s.circles.front().id);
    const RingWindowCircle circle = ring_window_circle(s);
    ASSERT_TRUE(circle.circle);
    ASSERT_TRUE(confirm_ring(s, *circle.circle, circle.fit, false));
    ASSERT_EQ(s.points.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        // Ten times looser than in the test above, since the axis is recovered from the model here
        // and not read from the ring.
        EXPECT_LT(length(to_vec3(s.points[i].pos) - to_vec3(before[i].pos)), 1e-3f);
    }
    ASSERT_TRUE(s.circles.front().hole_axis);  // written again with the next save
}

// A regeneration that cannot be made must leave no trace in the plan. The window closes all the
// same, and the warning tells the user that the old ring is still there.
TEST(RingConfirm, ARefusedRegenerationBringsTheOldRingBackWithoutAStep) {
    AppStateRes s = plan_with_edited_ring();
    // With a step already on the stack, the size check below catches both a leftover step of the
    // failed attempt and the loss of the earlier one.
    push_undo(s);  // an earlier step of the user's
    const SavedProject before = capture_snapshot(s);
    // The radius of 10 less the allowance of 10 leaves 0, so no ring can be placed.
    s.ring_allowance = 10.0f;  // eats the whole hole
    // True although nothing was regenerated: the request was dealt with and the window is closed.
    // False is returned when the window has to stay open.
    ASSERT_TRUE(confirm_ring(s, {{0, 0, -8}, 10.0f, {0, 0, 1}}, CylinderFit::None, false));
    EXPECT_EQ(capture_snapshot(s), before);
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_EQ(s.active_group, std::optional<std::uint64_t>(1));
    EXPECT_TRUE(logged(s, "'Daire 4' değiştirilemedi — eski halka korundu.", LogLevel::Warning));
    expect_window_closed(s);

    // A ring deleted meanwhile: nothing to regenerate, nothing changes.
    AppStateRes gone = plan_with_edited_ring();
    // No circle has this id, which is how the state looks once the edited ring has been deleted.
    gone.ring_edit_id = 77;
    const SavedProject unchanged = capture_snapshot(gone);
    ASSERT_TRUE(confirm_ring(gone, {{0, 0, -8}, 10.0f, {0, 0, 1}}, CylinderFit::None, false));
    EXPECT_EQ(capture_snapshot(gone), unchanged);
    EXPECT_TRUE(gone.undo_stack.empty());
}

// Cancelling drops the picks, the angle text, the override and the edit id, without touching
// points or undo stack.
TEST(RingConfirm, CancelClosesTheWindowAndKeepsThePlan) {
    AppStateRes s = hole_window();
    s.ring_contact_text = "0 90 180";
    s.ring_edit_id = 3;
    s.ring_z_override = 1.0f;
    s.ring_series_count = 4;
    clear_ring_tool(s);
    EXPECT_FALSE(s.show_ring_window);
    EXPECT_TRUE(s.circle_picks.empty());
    EXPECT_TRUE(s.ring_contact_text.empty());
    EXPECT_FALSE(s.ring_edit_id || s.ring_z_override);
    // The series count is kept, in contrast to a confirmation, which sets it back to 1.
    EXPECT_EQ(s.ring_series_count, 4u);
    EXPECT_TRUE(s.points.empty());
    EXPECT_TRUE(s.undo_stack.empty());
}

// Whether a tilted hole can be measured depends on its angle to the tool axis, the frame mode and
// the branch. The blocker must say so before confirming, instead of leaving a ring that cannot be
// reached.
TEST(RingConfirm, AHoleTheVerticalStylusCannotReachIsBlockedBeforeConfirmationInA3AxisBranch) {
    const RingCircle cross{{0, 0, -8}, 10.0f, {1, 0, 0}};
    // The axis leans 30° from vertical, as cos 30° = 0.866.
    const RingCircle at_30{{0, 0, -8}, 10.0f, {0.5f, 0, 0.8660254f}};
    AppStateRes s = hole_window();
    s.ball_radius = 1.5f;
    s.params.frame_mode = "none";
    EXPECT_EQ(ring_confirm_blocker(s, cross, false),
              "Halka oluşturulamaz: deliğin ekseni takım ekseninden 90.0° sapıyor — 3 eksen dalında dik inen stylus "
              "halkaya ulaşamaz. Deliği 5 eksen dalında ölçün.");
    EXPECT_FALSE(confirm_ring(s, cross, CylinderFit::None, false));
    EXPECT_TRUE(s.points.empty());
    // The ring plane stays horizontal within 60° of the tool axis: no plane of its own even with frames.
    s.params.frame_mode = "cycle800";
    s.ring_depth_from_edge = 8.0f;
    // Only the presence of a reason is checked here, not its text.
    EXPECT_NE(ring_confirm_blocker(s, at_30, false), std::nullopt);
    // Beyond 60° the ring gets a tilted plane of its own: the machine's rotary axes decide at generation.
    EXPECT_EQ(ring_confirm_blocker(s, cross, false), std::nullopt);
    // A vertical hole, and any hole in a 5-axis branch, pass.
    EXPECT_EQ(ring_confirm_blocker(s, kHole, false), std::nullopt);
    // The frame's axis equals the axis of the leaning hole, so the tool comes in along it and the
    // same circle that was refused above passes.
    s.groups = {plan_fixtures::five_axis_branch(1, {0, 0, 0}, {0.5f, 0, 0.8660254f})};
    s.active_group = 1;
    EXPECT_EQ(ring_confirm_blocker(s, at_30, false), std::nullopt);
}
