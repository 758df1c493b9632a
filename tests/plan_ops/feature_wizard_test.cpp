// The feature wizard's apply: planes, spheres and cylinders turned into features with their points,
// on exact models where the model matters, and every refusal.
#include "plan_ops/feature_wizard.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan/new_points.h"
#include "project/json_read.h"
#include "tests/plan/plan_fixtures.h"
#include "ring_models.h"
#include "codegen/touch_reach_checks.h"
#include "plan/derived_data.h"
#include "plan_ops/sphere_points.h"
#include "tests/codegen/reach_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace plan_fixtures;

namespace {

// The fixture hands out predictable numbers: the first feature gets id 0 and the first point id
// 10, with branch 50 active. No mesh is set, so a test that needs a model assigns one afterwards.
// A test that swaps the branch must keep id 50, or the active group no longer points at it.
AppStateRes wizard_on(FitPrimitive primitive, std::uint64_t count = 4) {
    AppStateRes s;
    s.groups = {branch(50, "measure", "Dal 1")};
    s.active_group = 50;
    s.next_feature_id = 0;
    s.next_id = 10;
    s.wizard_point_count = count;
    s.wizard_fit = SurfaceFit{primitive, "CAD"};
    s.feature_wizard_open = true;
    return s;
}

// Coverage is left at its default, which apply treats as a full wall; the partial-cylinder test
// fills it in itself.
FitCylinder cylinder(Vec3 axis_point, Vec3 axis, float radius) {
    FitCylinder c;
    c.axis_point = axis_point;
    c.axis_dir = axis;
    c.radius = radius;
    return c;
}

// Keeps creation order, so an index here stands for a place in the ring or, on a sphere, the pole
// at index 0.
std::vector<Vec3> positions(const AppStateRes& s) {
    std::vector<Vec3> out;
    for (const ProbePoint& p : s.points) out.push_back(to_vec3(p.pos));
    return out;
}

// Holds after success, refusal and cancel alike: the fit is consumed with the window, so a second
// apply has nothing to work on.
void expect_closed(const AppStateRes& s) {
    EXPECT_FALSE(s.wizard_fit);
    EXPECT_FALSE(s.feature_wizard_open);
}

}  // namespace

TEST(FeatureWizard, APlaneGetsACircleOfPointsOnItsFace) {
    // The normal has length 2 on purpose: the stored feature must carry the unit vector (0, 0, 1).
    AppStateRes s = wizard_on(FitPlane{std::nullopt, {1, 2, 3}, {0, 0, 2}});
    ASSERT_TRUE(apply_feature_wizard(s));
    expect_closed(s);
    ASSERT_EQ(s.planes.size(), 1u);
    const PlaneFeature& plane = s.planes[0];
    EXPECT_EQ(plane.id, 0u);
    EXPECT_EQ(plane.name, "Düzlem 1");
    EXPECT_EQ(plane.normal, (Float3{0, 0, 1}));
    // Four ids are taken from next_id 10, which leaves it at 14. The feature counter is separate
    // and moves from 0 to 1.
    EXPECT_EQ(plane.point_ids, (std::vector<std::uint64_t>{10, 11, 12, 13}));
    EXPECT_EQ(s.next_id, 14u);
    EXPECT_EQ(s.next_feature_id, 1u);
    const std::vector<Vec3> at = positions(s);
    // With the default radius of 10 around (1, 2), the ring starts at +Y and turns towards -X: (1,
    // 2+10), (1-10, 2), (1, 2-10), (1+10, 2). Z stays at the plane's 3.
    const Vec3 expected[] = {{1, 12, 3}, {-9, 2, 3}, {1, -8, 3}, {11, 2, 3}};  // 0°, 90°, 180°, 270° in the ring basis
    for (std::size_t i = 0; i < 4; ++i) expect_vec_near(at[i], expected[i]);
    for (const ProbePoint& p : s.points) {
        // Feature id 0 is a real id here, so it must not be read as "no feature".
        EXPECT_EQ(p.feature_id, 0u);
        EXPECT_EQ(p.branch_id, 50u);
        EXPECT_EQ(p.dir_mode, "normal");
        // Ring and exit data belong to cylinders; a plane's points carry neither.
        EXPECT_FALSE(p.hole_ring);
        EXPECT_FALSE(p.exit_axis);
    }
    EXPECT_EQ(s.log.back().text, "Düzlem 1 — 4 nokta");
    // The feature and its points share one undo step, so a single undo must take both away.
    ASSERT_EQ(s.undo_stack.size(), 1u);
    ASSERT_TRUE(undo(s));
    EXPECT_TRUE(s.points.empty());
    EXPECT_TRUE(s.planes.empty());
}

TEST(FeatureWizard, PlanePointsAreDrawnBackOntoTheFace) {
    // A face 10 wide in X and 40 long in Y: the points towards ±X can only go about 6 mm out (the
    // edge at 5 and 1 mm of grace). A plane point beside the model would put every point on its
    // centre: the wizard refuses rather than touch one spot four times.
    LoadedMesh mesh = model_with_box({-5, -20, 0}, {5, 20, 0});
    add_rectangle(mesh, {-5, -20, 0}, {5, 20, 0});
    finish_model(mesh);
    AppStateRes s = wizard_on(FitPlane{std::nullopt, {0, 0, 0}, {0, 0, 1}});
    s.mesh = mesh;
    // The radius reaches past the face in X but not in Y, so one ring shows both a shortened point
    // and an untouched one.
    s.wizard_spread_radius = 10.0f;
    ASSERT_TRUE(apply_feature_wizard(s));
    const std::vector<Vec3> at = positions(s);
    // The face runs to y = 20, so the point at +Y keeps the full radius of 10. Indices 1 and 3 are
    // the -X and +X points, which are drawn in.
    expect_vec_near(at[0], {0, 10, 0});
    EXPECT_NEAR(at[1].x, -6.0f, 0.01f);
    EXPECT_NEAR(at[3].x, 6.0f, 0.01f);

    // The plane point lies at y = 100, far beyond the face's end at y = 20.
    AppStateRes beside = wizard_on(FitPlane{std::nullopt, {0, 100, 0}, {0, 0, 1}});
    beside.mesh = mesh;
    EXPECT_FALSE(apply_feature_wizard(beside));
    expect_closed(beside);
    EXPECT_TRUE(beside.points.empty());
    EXPECT_TRUE(beside.planes.empty());
    EXPECT_TRUE(beside.undo_stack.empty());
    // The refusal comes before any id is handed out, so the counter still stands at 10.
    EXPECT_EQ(beside.next_id, 10u);
    EXPECT_EQ(beside.log.back().text,
              "⚠ Düzlem yüzeyi 4 nokta için çok küçük: bazı noktalar aynı yere düşerdi. Yayılma yarıçapını ya da nokta "
              "sayısını küçültün.");
}

TEST(FeatureWizard, AWorkOffsetBranchTakesOneFeatureMeasurement) {
    // A feature is one measurement of a work-offset branch, whatever directions its points take:
    // the first goes in (the generation says whether it can set a work offset), a second is refused.
    for (const FitPrimitive& primitive : {FitPrimitive{FitPlane{std::nullopt, {0, 0, 0}, {0, 0, 1}}},
                                          FitPrimitive{FitSphere{{0, 0, 0}, 5.0f}}}) {
        // Each pass uses two fresh states, one with an empty work-offset branch and one with a
        // branch that already holds a point.
        AppStateRes s = wizard_on(primitive);
        s.groups = {branch(50, "wcs", "Dal 1")};
        EXPECT_TRUE(apply_feature_wizard(s));
        EXPECT_FALSE(s.points.empty());

        AppStateRes again = wizard_on(primitive);
        again.groups = {branch(50, "wcs", "Dal 1")};
        // The existing point belongs to the active branch 50. Its id 1 lies below next_id 10, so
        // it could not clash with new points.
        again.points = {in_branch(point(1, {20, 0, 0}, {1, 0, 0}), 50)};
        EXPECT_FALSE(apply_feature_wizard(again));
        expect_closed(again);
        EXPECT_EQ(again.points.size(), 1u);
        EXPECT_TRUE(again.undo_stack.empty());
        // Calling back() on an empty log is undefined, so the test stops here if nothing was
        // logged.
        ASSERT_FALSE(again.log.empty());
        EXPECT_EQ(again.log.back().level, LogLevel::Warning);
        EXPECT_EQ(again.log.back().text, wcs_single_measurement_text());
    }
}

TEST(FeatureWizard, ASphereGetsAPoleAndA45DegreeRing) {
    // A count of 3 includes the pole, which leaves two ring points half a turn apart.
    AppStateRes s = wizard_on(FitSphere{{0, 0, 0}, 5.0f}, 3);
    ASSERT_TRUE(apply_feature_wizard(s));
    // At 45° the ring's radius and its height above the centre are equal: 5 × 0.7071 ≈ 3.54.
    const float h = 5.0f * 0.70710677f;
    const std::vector<Vec3> at = positions(s);
    ASSERT_EQ(at.size(), 3u);
    expect_vec_near(at[0], {0, 0, 5});
    expect_vec_near(at[1], {h, 0, h});
    expect_vec_near(at[2], {-h, 0, h});
    // The normal points away from the centre, here from the origin towards (-h, 0, h).
    expect_vec_near(to_vec3(s.points[2].normal), normalized_or_zero({-1, 0, 1}));
    EXPECT_EQ(s.spheres[0].name, "Küre 1");
    EXPECT_EQ(s.spheres[0].point_count, 3u);
    // The message gives the diameter, twice the fitted radius of 5.
    EXPECT_EQ(s.log.back().text, "Küre 1 — Ø10.00mm, 3 nokta");
}

TEST(FeatureWizard, ASphericalSeatIsTouchedOnItsInnerSurfaceFromTheFreeSide) {
    // The seat R25 centred 10 above the block's top: its upper half is air.
    AppStateRes s = wizard_on(FitSphere{{30, 30, 40}, 25.0f}, 5);
    s.mesh = load_reach_part(ReachPart::SphericalSeat);
    s.ball_radius = 1.5f;
    // The side is worked out from the mesh around the sphere; the fit holds just a centre and a
    // radius and cannot tell a ball from a seat.
    EXPECT_EQ(sphere_side(&*s.mesh, {30, 30, 40}, 25.0f), SphereSide::Seat);
    ASSERT_TRUE(apply_feature_wizard(s));
    ASSERT_EQ(s.points.size(), 5u);
    // The first point is the bottom of the seat, at z = 40 - 25 = 15. The tolerance is wide
    // because the mesh is faceted and the point lies on a facet, not on the true sphere.
    expect_vec_near(to_vec3(s.points[0].pos), {30, 30, 15}, 0.05f);  // on the facets, within their sag
    expect_vec_near(to_vec3(s.points[0].normal), {0, 0, 1});
    for (const ProbePoint& p : s.points) {
        SCOPED_TRACE(p.id);
        // On a seat the touch normal runs from the surface to the centre, the reverse of the
        // ball's outward normal, so the dot product must be close to +1.
        const Vec3 towards_centre = normalized_or_zero(Vec3{30, 30, 40} - to_vec3(p.pos));
        EXPECT_GT(dot(to_vec3(p.normal), towards_centre), 0.999f);  // approached from inside the seat
        // The sphere's centre is 10 above the top, which puts the top at z = 30.
        EXPECT_LT(p.pos.z, 30.0f);                                  // on the seat, not above the block
    }
    // Every touch starts in the air of the seat and meets its face.
    update_point_clearances(s);
    // An empty result means that no point of the plan has a reach problem.
    EXPECT_EQ(touch_reach_problem(s), std::nullopt);

    // The same sphere as a ball standing on nothing the probe can reach: still the upper half.
    EXPECT_EQ(sphere_side(nullptr, {30, 30, 40}, 25.0f), SphereSide::Ball);
}

TEST(FeatureWizard, AHoleRingOnTheWallWithItsExitAndReach) {
    // The two cases differ in stylus length alone; reach holds the extra log line expected, or
    // nothing when the stylus is long enough.
    struct Case {
        const char* name;
        float stylus_length;
        std::optional<std::string> reach;
    };
    // The required length is 10.0 + 1.5 + 2 = 13.5 mm, so 15 passes and 10 does not. The short
    // stylus brings a warning but does not stop the ring from being created.
    const Case cases[] = {
        {"stylus reaches", 15.0f, std::nullopt},
        {"stylus too short",
         10.0f, "Silindir 1: ⚠ Erişim: stylus boyu yetersiz: gerekli ≥ 13.5 mm (derinlik 10.0 + styli 1.5 + pay 2), seçili 10.0 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recognised axis leans 1.5° and snaps upright; the ring sits 12 above the axis point.
        AppStateRes s = wizard_on(cylinder({0, 0, -20}, {0.026f, 0, 0.99966f}, 10.0f));
        s.mesh = ring_models::hole_block(10.0f, 30.0f, false);
        s.wizard_hole = true;
        // The offset is measured from the axis point: -20 + 12 = -8, the height checked on the
        // points below.
        s.wizard_height_offset = 12.0f;
        s.stylus_length = c.stylus_length;
        s.ball_radius = 1.5f;
        ASSERT_TRUE(apply_feature_wizard(s));
        ASSERT_EQ(s.cylinders.size(), 1u);
        const CylinderFeature& f = s.cylinders[0];
        // The lean of 0.026 in X is about 1.5°, and the stored axis is exactly upright. The axis
        // point stays at -20, because the height offset moves the ring and not the feature.
        EXPECT_EQ(f.axis_dir, (Float3{0, 0, 1}));
        EXPECT_EQ(f.axis_point, (Float3{0, 0, -20}));
        EXPECT_EQ(f.radius, 10.0f);
        EXPECT_TRUE(f.is_inner);
        EXPECT_FALSE(f.sweep_deg);
        ASSERT_EQ(s.points.size(), 4u);
        for (const ProbePoint& p : s.points) {
            // The points must lie on the wall itself, at radius 10 from the axis.
            EXPECT_NEAR(std::hypot(p.pos.x, p.pos.y), 10.0f, 1e-4);
            EXPECT_EQ(p.pos.z, -8.0f);
            EXPECT_TRUE(p.hole_ring);
            EXPECT_EQ(p.ring_center, (Float3{0, 0, -8}));
            // The assertion also guards the dereferences of the optional exit values below.
            ASSERT_TRUE(p.exit_axis);
            EXPECT_EQ(to_vec3(*p.exit_axis), (Vec3{0, 0, 1}));  // a blind hole is left through its mouth
            EXPECT_GT(*p.exit_dist, 70.0f);
            EXPECT_FALSE(p.axial_safe);  // a 3-axis branch climbs to the safe height
        }
        // The whole log is compared in order, so an extra message, or a reach warning placed
        // before the success line, fails the test.
        std::vector<std::string> texts;
        for (const LogEntry& e : s.log) texts.push_back(e.text);
        std::vector<std::string> expected{"Silindir 1 — Ø20.00mm, 4 nokta, delik (iç)"};
        if (c.reach) expected.push_back(*c.reach);
        EXPECT_EQ(texts, expected);
    }
}

TEST(FeatureWizard, PinsAndWorkOffsetHoles) {
    // wizard_hole is left unset, so the same kind of fit is treated as a pin.
    AppStateRes pin = wizard_on(cylinder({0, 0, 10}, {0, 0, 1}, 10.0f));
    pin.mesh = ring_models::pin_plate(10.0f, 20.0f);
    pin.stylus_length = 1.0f;  // would warn for a hole
    ASSERT_TRUE(apply_feature_wizard(pin));
    for (const ProbePoint& p : pin.points) {
        // A pin's points are marked as a ring too, but they get no ring centre and no exit, unlike
        // those of a hole.
        EXPECT_TRUE(p.hole_ring);
        EXPECT_FALSE(p.ring_center);
        EXPECT_FALSE(p.exit_axis);
        expect_vec_near(to_vec3(p.normal), normalized_or_zero({p.pos.x, p.pos.y, 0}));  // away from the axis
    }
    EXPECT_EQ(pin.log.back().text, "Silindir 1 — Ø20.00mm, 4 nokta, pim (dış)");

    AppStateRes obstructed = wizard_on(cylinder({0, 0, -10}, {0, 0, 1}, 10.0f));
    obstructed.groups = {branch(50, "wcs", "Dal 1")};
    // With this method the points are ordinary touches, so the ring mark must stay off even though
    // the feature is a hole.
    obstructed.groups[0].wcs_method = "obstructed";
    obstructed.wizard_hole = true;
    ASSERT_TRUE(apply_feature_wizard(obstructed));
    for (const ProbePoint& p : obstructed.points) EXPECT_FALSE(p.hole_ring);

    // A work-offset branch that already holds a measurement refuses a second one.
    AppStateRes refused = wizard_on(cylinder({0, 0, -10}, {0, 0, 1}, 10.0f));
    refused.groups = {branch(50, "wcs", "Dal 1")};
    refused.points = {in_branch(point(1, {20, 0, 0}, {1, 0, 0}), 50)};
    refused.wizard_hole = true;
    EXPECT_FALSE(apply_feature_wizard(refused));
    expect_closed(refused);
    EXPECT_EQ(refused.points.size(), 1u);
    EXPECT_TRUE(refused.undo_stack.empty());
    EXPECT_EQ(refused.log.back().level, LogLevel::Warning);
    EXPECT_EQ(refused.log.back().text, wcs_single_measurement_text());
}

TEST(FeatureWizard, APartialCylinderKeepsItsPointsInsideTheArc) {
    FitCylinder c = cylinder({0, 0, 0}, {0, 0, 1}, 10.0f);
    // The arc is given in radians: 120° is about 2.094.
    const float sweep = 120.0f * std::numbers::pi_v<float> / 180.0f;
    c.coverage = CoverageArc{{1, 0, 0}, {0, 1, 0}, 0.0f, sweep};
    AppStateRes s = wizard_on(c, 5);
    s.wizard_start_angle = 200.0f;  // has no effect on an arc
    ASSERT_TRUE(apply_feature_wizard(s));
    ASSERT_EQ(s.points.size(), 5u);
    for (const ProbePoint& p : s.points) {
        // atan2 gives angles from -180° to 180°, so a point just before the arc's start comes out
        // negative and fails the lower bound. Both bounds are strict: no point may sit on the edge
        // of the arc.
        const float angle = std::atan2(p.pos.y, p.pos.x) * 180.0f / std::numbers::pi_v<float>;
        EXPECT_GT(angle, 0.0f);
        EXPECT_LT(angle, 120.0f);
    }
    ASSERT_TRUE(s.cylinders[0].sweep_deg);
    // The arc came in as radians, but the feature stores its sweep in degrees.
    EXPECT_NEAR(*s.cylinders[0].sweep_deg, 120.0f, 1e-3);
    // The notice is the first log entry, written ahead of the line that reports the new feature.
    EXPECT_EQ(s.log.front().text,
              "Kısmi silindir: yüz 120° yay kaplıyor — 5 nokta yayın içine yerleştirildi (tam halka yayın dışına nokta "
              "koyardı).");
    EXPECT_EQ(s.log.front().level, LogLevel::Info);
    // Nearly the whole wall counts as a full ring.
    c.coverage = CoverageArc{{1, 0, 0}, {0, 1, 0}, 0.0f, 6.12f};
    // 6.12 rad is about 350.7°, a gap of under 10°, and partial_arc then returns nothing.
    EXPECT_FALSE(partial_arc(c));
}

TEST(FeatureWizard, RefusalsLeaveThePlanAloneAndCloseTheWindow) {
    struct Case {
        const char* name;
        // Changes a state that would otherwise succeed with a sphere, so the refusal can come from
        // this change alone.
        std::function<void(AppStateRes&)> prepare;
        std::string message;
        LogLevel level;
    };
    // The first case crosses a frame axis along X with a hole axis along Z, a dot product of 0 and
    // hence the 90° in the message. The second has a zero normal, which cannot give a direction.
    // The third leaves three ids below the limit while the wizard wants four.
    const Case cases[] = {
        {"frame axis across the hole",
         [](AppStateRes& s) {
             s.groups = {five_axis_branch(50, {0, 0, 0}, {1, 0, 0})};
             s.groups[0].name = "Dal 1";
             s.wizard_fit = SurfaceFit{cylinder({0, 0, 0}, {0, 0, 1}, 5.0f), "CAD"};
         },
         "Halka oluşturulmadı: 'Dal 1' dalının frame'i bu deliğin eksenine uymuyor (90° fark). Frame ekseni X1.00 Y0.00 "
         "Z0.00, delik ekseni X0.00 Y0.00 Z1.00. Yeni bir 5 eksen dalı açıp frame için 3 noktayı DELİĞİN AÇILDIĞI düz "
         "yüzeye tıklayın.",
         LogLevel::Error},
        {"plane without a normal",
         [](AppStateRes& s) { s.wizard_fit = SurfaceFit{FitPlane{std::nullopt, {0, 0, 0}, {0, 0, 0}}, "CAD"}; },
         "✗ Algılanan özelliğin yönü ya da ölçüsü geçersiz; nokta eklenmedi.", LogLevel::Error},
        {"point ids used up",
         [](AppStateRes& s) { s.next_id = kIdLimit - 3; },
         "✗ Nokta eklenemedi: nokta numaraları tükendi.", LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = wizard_on(FitSphere{{0, 0, 0}, 5.0f});
        c.prepare(s);
        // Taken after prepare, so the comparison sees what apply changed and not the setup of the
        // case.
        const SavedProject before = capture_snapshot(s);
        EXPECT_FALSE(apply_feature_wizard(s));
        expect_closed(s);
        // Comparing whole snapshots catches a partly written feature, point or id counter, not
        // just the fields a test would think of.
        EXPECT_EQ(capture_snapshot(s), before);
        EXPECT_TRUE(s.undo_stack.empty());
        EXPECT_EQ(s.log.back().text, c.message);
        EXPECT_EQ(s.log.back().level, c.level);
    }
    AppStateRes cancelled = wizard_on(FitSphere{{0, 0, 0}, 5.0f});
    // Cancelling drops the fit as well as closing the window, which is why the apply after it
    // fails.
    cancel_feature_wizard(cancelled);
    expect_closed(cancelled);
    EXPECT_TRUE(cancelled.points.empty());
    EXPECT_FALSE(apply_feature_wizard(cancelled));  // nothing recognised any more

    // A default state gives 4 points and a radius of 10. Out-of-range settings are held when they
    // are read: 100 becomes 64 and 0.1 becomes 0.5.
    AppStateRes counts;
    EXPECT_EQ(wizard_points(counts), 4u);
    counts.wizard_point_count = 100;
    EXPECT_EQ(wizard_points(counts), 64u);
    EXPECT_EQ(wizard_spread(counts), 10.0f);
    counts.wizard_spread_radius = 0.1f;
    EXPECT_EQ(wizard_spread(counts), 0.5f);
}
