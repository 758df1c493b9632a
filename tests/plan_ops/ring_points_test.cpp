// Ring generation against exact hole and pin models: the points are compared with the analytic
// circle (0° on +Y, 90° on −X around a vertical axis), the records with what the plan must hold,
// and every refusal with an unchanged plan and undo stack.
#include "plan_ops/ring_points.h"

#include "plan_ops/similar_holes.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"
#include "log_checks.h"
#include "loader/load_model.h"
#include "occt_import/test_shapes.h"
#include "ring_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <unistd.h>

using namespace plan_fixtures;

namespace {

// NaN compares unequal even to itself, so a range test such as `radius <= 0` would let it through;
// the refusal cases below feed it in one field at a time.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
// Infinity passes a plain NaN check, so the infinite allowance needs a case of its own.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The mesh is taken by value and moved in, so a freshly built model is not copied again; the rest
// of the state keeps its defaults, with an empty plan and undo stack.
AppStateRes with_model(LoadedMesh mesh) {
    AppStateRes s;
    s.mesh = std::move(mesh);
    return s;
}

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The point of a level circle around a vertical axis at `angle_deg`, as the ring window counts angles.
Vec3 on_circle(Vec3 centre, float radius, float angle_deg) {
    // Angles run anticlockwise seen from above: at radius 10, 0° gives (0, 10) and 90° gives (-10,
    // 0) relative to the centre. The height stays that of the centre, so this helper cannot
    // describe a tilted ring.
    const float a = radians(angle_deg);
    return centre + Vec3{-std::sin(a), std::cos(a), 0.0f} * radius;
}

// The part of the offset that runs along the axis is taken away and the length of the rest is
// returned. `axis` must have unit length, or the wrong amount is subtracted. For (3, 4, 7) and the
// Z axis through the origin, (3, 4, 0) is left and the distance is 5.
float axis_distance(Vec3 p, Vec3 on_axis, Vec3 axis) {
    const Vec3 e = p - on_axis;
    return length(e - axis * dot(e, axis));
}

// The points keep the order they have in the plan, so callers can compare the i-th one with the
// i-th expected angle. They are copies, and later changes to the state do not reach them.
std::vector<ProbePoint> points_of(const AppStateRes& s, std::uint64_t feature_id) {
    std::vector<ProbePoint> found;
    for (const ProbePoint& p : s.points) {
        if (p.feature_id == feature_id) found.push_back(p);
    }
    return found;
}

// The size check reports a failure but does not stop the test, and `front()` needs a circle to be
// there, so callers first assert that the ring was created. The returned reference points into the
// state and holds only until `circles` changes.
const CircleFeature& only_circle(const AppStateRes& s) {
    EXPECT_EQ(s.circles.size(), 1u);
    return s.circles.front();
}

// A tube of `radius` around the axis through the origin, 60 mm long centred on it: a hole's wall
// that leans by `tilt_deg` towards +X.
LoadedMesh leaning_hole(float radius, float tilt_deg) {
    // The wall runs from -30 to +30 along the axis and both ends stay open. The face number 0 has
    // no effect, because `finish(false)` leaves the face data out of the mesh.
    ring_models::MeshBuilder b;
    // Sine and cosine of one angle make this a unit vector, as `axis_wall` requires. A tilt of 30°
    // gives about (0.5, 0, 0.866).
    const Vec3 axis{std::sin(radians(tilt_deg)), 0.0f, std::cos(radians(tilt_deg))};
    ring_models::axis_wall(b, axis * -30.0f, axis, radius, 60.0f, 0, true);
    return b.finish(false);
}

// This must stay the same formula as in `leaning_hole`, since the tests hand it to the ring code
// as the axis of that wall and measure distances from it.
Vec3 leaning_axis(float tilt_deg) { return {std::sin(radians(tilt_deg)), 0.0f, std::cos(radians(tilt_deg))}; }

}  // namespace

// One table runs a hole and a pin, each once at the height of the given centre and once at a depth
// counted from the edge, and then checks the stored circle, its points, the counters, the undo
// step and the log.
TEST(RingPoints, HoleAndPinRingsLieOnTheAnalyticCircleAtTheRightHeight) {
    struct Case {
        const char* name;
        bool is_hole;
        Vec3 centre_in;
        // When this is set, the height of `centre_in` no longer counts: the hole given at Z -20
        // still gets its ring at Z -6.
        std::optional<float> depth_from_edge;
        // A depth is counted down from the edge. The hole's mouth at 0 less 6 gives -6, and the
        // pin's top at 20 less 5 gives 15.
        float expected_z;
    };
    const std::vector<Case> cases = {
        {"hole, absolute Z", true, {0, 0, -8}, std::nullopt, -8.0f},
        {"hole, 6 below the mouth", true, {0, 0, -20}, 6.0f, -6.0f},
        {"pin, absolute Z", false, {0, 0, 10}, std::nullopt, 10.0f},
        {"pin, 5 below its top", false, {0, 0, 2}, 5.0f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float radius = c.is_hole ? 10.0f : 8.0f;
        AppStateRes s = with_model(c.is_hole ? ring_models::hole_block(10.0f, 30.0f, false) : ring_models::pin_plate(8.0f, 20.0f));
        RingSettings settings;
        settings.depth_from_edge = c.depth_from_edge;
        // The axis is passed with length 2 on purpose, while the stored normal is expected as (0,
        // 0, 1), so the ring code has to normalise it. Six points from 15° lie 60° apart: 15, 75,
        // 135, 195, 255 and 315.
        const RingOutcome made = generate_ring_points(s, c.centre_in, radius, {0, 0, 2}, c.is_hole, 6, 15.0f, settings, true);
        // This has to be an assertion that stops the test, because the checks below read the
        // circle and its points.
        ASSERT_TRUE(made.created);
        // Ids count from 0 while the visible name counts from 1, so feature 0 is "Daire 1".
        EXPECT_EQ(made.feature_id, 0u);
        const CircleFeature& f = only_circle(s);
        const Vec3 centre{0, 0, c.expected_z};
        EXPECT_EQ(f.name, "Daire 1");
        EXPECT_EQ(f.point_count, 6u);
        // The circle lists its points by id in the order they are touched, and in an empty plan
        // those ids start at 0.
        EXPECT_EQ(f.point_ids, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_FLOAT_EQ(f.radius, radius);
        expect_vec_near(to_vec3(f.center), centre);
        expect_vec_near(to_vec3(f.normal), {0, 0, 1});
        EXPECT_EQ(f.is_inner, c.is_hole);
        // The depth setting is kept with the ring next to the height that came from it, and an
        // unset depth stays unset.
        EXPECT_EQ(f.depth_from_edge, c.depth_from_edge);
        EXPECT_EQ(f.custom_angles, std::nullopt);
        const std::vector<ProbePoint> points = points_of(s, 0);
        ASSERT_EQ(points.size(), 6u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const ProbePoint& p = points[i];
            const Vec3 expected = on_circle(centre, radius, 15.0f + 60.0f * static_cast<float>(i));
            expect_vec_near(to_vec3(p.pos), expected);
            // A hole is touched from inside (normal towards the axis), a pin from outside.
            const Vec3 outward = normalized_or_zero(expected - centre);
            expect_vec_near(to_vec3(p.normal), c.is_hole ? -outward : outward);
            EXPECT_EQ(p.id, i);
            EXPECT_EQ(p.dir_mode, "normal");
            EXPECT_EQ(p.retract_dir_mode, "normal");
            EXPECT_FALSE(p.branch_id);
            EXPECT_TRUE(p.hole_ring);
            // None of the per-point overrides may be filled in; each of these fields is expected
            // to stay empty on a new ring.
            EXPECT_FALSE(p.approach_dist || p.retract_dist || p.approach_pos || p.retreat_pos);
            // Without a 5-axis branch this flag stays off, even for points inside a hole.
            EXPECT_FALSE(p.axial_safe);
            // Only a hole has a way out along its axis: up, out of this blind hole.
            EXPECT_EQ(p.ring_center.has_value(), c.is_hole);
            EXPECT_EQ(p.exit_axis.has_value(), c.is_hole);
            // The optionals may be read only in the hole case, because a pin's points leave both
            // of them empty.
            if (c.is_hole) {
                expect_vec_near(to_vec3(*p.ring_center), centre);
                expect_vec_near(to_vec3(*p.exit_axis), {0, 0, 1});
            }
        }
        // Both counters move on by exactly what was used: six point ids and one feature id.
        EXPECT_EQ(s.next_id, 6u);
        EXPECT_EQ(s.next_feature_id, 1u);
        // The whole ring is a single undo step, and the snapshot in it is the plan from before the
        // ring, hence without points.
        EXPECT_EQ(s.undo_stack.size(), 1u);
        EXPECT_TRUE(s.undo_stack.front().points.empty());
        // The log names the diameter, not the radius: the pin of radius 8 appears as Ø16.00.
        EXPECT_TRUE(logged(s, c.is_hole ? "Daire 1 — Ø20.00mm, 6 nokta, delik (iç)" : "Daire 1 — Ø16.00mm, 6 nokta, pim (dış)",
                           LogLevel::Success));
        EXPECT_FALSE(logged_prefix(s, "Yatay", LogLevel::Info));  // on the wall at once: nothing refitted
    }
}

// The allowance shifts the ring away from the material, inwards for a hole and outwards for a pin.
// The points then lie 0.3 off the wall on purpose, and this must not be taken for a badly judged
// circle that needs seating.
TEST(RingPoints, AnAllowanceMovesThePointsOffTheCadWallWithoutRefitting) {
    for (const bool is_hole : {true, false}) {
        SCOPED_TRACE(is_hole ? "hole" : "pin");
        AppStateRes s = with_model(is_hole ? ring_models::hole_block(10.0f, 30.0f, false) : ring_models::pin_plate(10.0f, 20.0f));
        RingSettings settings;
        settings.allowance = 0.3f;
        // Both heights lie well within the wall: the hole runs from -30 to 0 and the pin from 0 to
        // 20.
        const Vec3 centre{0, 0, is_hole ? -8.0f : 8.0f};
        ASSERT_TRUE(generate_ring_points(s, centre, 10.0f, {0, 0, 1}, is_hole, 4, 0.0f, settings, true).created);
        // The sign depends on the side: 10 - 0.3 = 9.7 in the hole, 10 + 0.3 = 10.3 around the
        // pin.
        const float placed = is_hole ? 9.7f : 10.3f;
        EXPECT_FLOAT_EQ(only_circle(s).radius, placed);
        // The allowance is stored beside the placed radius, so the nominal radius can be worked
        // out again from the two.
        EXPECT_FLOAT_EQ(only_circle(s).allowance, 0.3f);
        for (std::size_t i = 0; i < 4; ++i) {
            expect_vec_near(to_vec3(s.points[i].pos), on_circle(centre, placed, 90.0f * static_cast<float>(i)));
        }
        // Neither form of the refit message may appear, the plain one or the one with the warning
        // sign.
        EXPECT_FALSE(logged_prefix(s, "Yatay", LogLevel::Info));
        EXPECT_FALSE(logged_prefix(s, "⚠ Yatay", LogLevel::Warning));
    }
}

// No model is loaded here, so the points come from the circle alone. The list of angles wins over
// the count of 8, yet the start angle and the step are still kept in the circle.
TEST(RingPoints, ContactAnglesAreTouchedInTheirOrderAndTheRestIsStillStored) {
    AppStateRes s;
    RingSettings settings;
    settings.custom_angles = std::vector<float>{45, 135, -90};
    // The step has no say while contact angles are given, but it is checked below as stored, and
    // it places the points in the second half of the test.
    settings.angle_step = 30.0f;
    ASSERT_TRUE(generate_ring_points(s, {1, 2, 3}, 5.0f, {0, 0, 1}, false, 8, 10.0f, settings, true).created);
    const CircleFeature& f = only_circle(s);
    // Three angles make three points; the requested 8 is not recorded.
    EXPECT_EQ(f.point_count, 3u);
    EXPECT_EQ(f.custom_angles, settings.custom_angles);
    EXPECT_FLOAT_EQ(f.start_angle, 10.0f);
    EXPECT_EQ(f.angle_step, 30.0f);
    ASSERT_EQ(s.points.size(), 3u);
    expect_vec_near(to_vec3(s.points[0].pos), on_circle({1, 2, 3}, 5.0f, 45.0f));
    expect_vec_near(to_vec3(s.points[1].pos), on_circle({1, 2, 3}, 5.0f, 135.0f));
    // -90° and 270° are the same place on the circle, on the +X side, so a negative angle needs no
    // special treatment.
    expect_vec_near(to_vec3(s.points[2].pos), on_circle({1, 2, 3}, 5.0f, 270.0f));

    // An empty list is no list: the count and step place the points.
    AppStateRes t;
    // Only the angles are emptied. The step of 30° from above stays in `settings` and takes effect
    // now.
    settings.custom_angles = std::vector<float>{};
    ASSERT_TRUE(generate_ring_points(t, {0, 0, 0}, 5.0f, {0, 0, 1}, false, 4, 10.0f, settings, true).created);
    EXPECT_EQ(t.points.size(), 4u);
    // An empty list is stored as no list, so later readers have one form of "none" to deal with.
    EXPECT_EQ(only_circle(t).custom_angles, std::nullopt);
    // The last of four points is at 10 + 3 × 30 = 100°. Had the count alone set the spacing, it
    // would be at 10 + 3 × 90 = 280°.
    expect_vec_near(to_vec3(t.points[3].pos), on_circle({0, 0, 0}, 5.0f, 100.0f));
}

// The same tube is built at two tilts. The ring stays level at 30° and turns into the plane across
// the hole at 70°, and the stored normal tells which of the two happened.
TEST(RingPoints, ALeaningHoleKeepsALevelRingOnItsWallOrIsMeasuredInItsOwnPlane) {
    // 30°: the probe axis stays vertical, the points lie level on the wall's ellipse.
    {
        // A level cut through this wall is an ellipse with half-axes 6 and 6 / cos 30° ≈ 6.93, so
        // a plain circle of radius 6 would miss the wall on two sides.
        AppStateRes s = with_model(leaning_hole(6.0f, 30.0f));
        ASSERT_TRUE(generate_ring_points(s, {0, 0, 0}, 6.0f, leaning_axis(30.0f), true, 8, 0.0f, {}, true).created);
        expect_vec_near(to_vec3(only_circle(s).normal), {0, 0, 1});
        for (const ProbePoint& p : s.points) {
            EXPECT_NEAR(p.pos.z, 0.0f, 1e-5);
            // Distance from the leaning axis is the right measure, since it is 6 everywhere on the
            // wall while the distance from the centre varies. The facets lie at most about 0.0001
            // inside the true cylinder, well within the tolerance.
            EXPECT_NEAR(axis_distance(to_vec3(p.pos), {0, 0, 0}, leaning_axis(30.0f)), 6.0f, 2e-3);
        }
        EXPECT_FALSE(logged_prefix(s, "⚠", LogLevel::Warning));
    }
    // 70°: too steep for a level ring; the ring goes into the hole's own plane, at its radius.
    {
        // A level cut would still meet the wall here: its farthest point is 6 / cos 70° ≈ 17.5
        // from the centre, about 16.5 along the axis, and the tube reaches 30. It is therefore the
        // angle that decides, not a wall that is too short.
        AppStateRes s = with_model(leaning_hole(6.0f, 70.0f));
        ASSERT_TRUE(generate_ring_points(s, {0, 0, 0}, 6.0f, leaning_axis(70.0f), true, 8, 0.0f, {}, true).created);
        expect_vec_near(to_vec3(only_circle(s).normal), leaning_axis(70.0f));
        for (const ProbePoint& p : s.points) {
            // A zero product with the axis puts the point in the plane through the origin across
            // the hole. Together with a distance of 6 from the origin, that fixes it to the true
            // circle.
            EXPECT_NEAR(dot(to_vec3(p.pos), leaning_axis(70.0f)), 0.0f, 1e-4);
            EXPECT_NEAR(length(to_vec3(p.pos)), 6.0f, 1e-4);
        }
        EXPECT_TRUE(logged(s,
                           "⚠ Delik ekseni prob eksenine göre 70° eğik — eşit Z'de halka ölçülemez; halka deliğin kendi "
                           "düzleminde bırakıldı. Eğik delik için 5 eksenli dal (frame) kullanın.",
                           LogLevel::Warning));
    }
}

// The same wrong guess is made twice on the same model. By default the wall corrects it, while
// with `cad_exact` it is kept, which shows that this flag alone switches the seating off.
TEST(RingPoints, AMisjudgedCircleIsSeatedOnTheRealWallUnlessItIsExactCad) {
    // Three clicks gave a centre 0.8 mm off and a radius 0.7 mm too large; the real hole is Ø20 at the origin.
    const Vec3 guessed{0.8f, 0.0f, -10.0f};
    // The guessed circle spans X -9.9 to 11.5, while the wall lies at -10 and 10, so its points
    // would be partly inside the hole and partly in the material.
    AppStateRes s = with_model(ring_models::hole_block(10.0f, 30.0f, false));
    ASSERT_TRUE(generate_ring_points(s, guessed, 10.7f, {0, 0, 1}, true, 5, 0.0f, {}, true).created);
    const CircleFeature& f = only_circle(s);
    // The stored radius and centre are those of the real hole, not the ones passed in. The
    // tolerance leaves room for the facets, which lie up to about 0.0002 inside a cylinder of
    // radius 10.
    EXPECT_NEAR(f.radius, 10.0f, 1e-3);
    expect_vec_near(to_vec3(f.center), {0, 0, -10}, 1e-3f);
    for (const ProbePoint& p : s.points) {
        EXPECT_NEAR(axis_distance(to_vec3(p.pos), {0, 0, 0}, {0, 0, 1}), 10.0f, 1e-3);
        EXPECT_NEAR(p.pos.z, -10.0f, 1e-5);
        expect_vec_near(to_vec3(*p.ring_center), guessed);  // the points keep the centre they were aimed from
    }
    EXPECT_TRUE(logged(s,
                       "Yatay halka yüzeyin gerçek kesitine oturtuldu (yüzey silindir değil ya da eksen eğik — noktalar "
                       "mesh'ten ışınla bulundu).",
                       LogLevel::Info));

    // A circle taken exactly from a CAD cylinder across the probe axis is trusted as it is.
    AppStateRes exact = with_model(ring_models::hole_block(10.0f, 30.0f, false));
    RingSettings cad;
    // Callers set this when the circle was read from a cylinder face. It means that the circle is
    // to be believed even where the mesh disagrees.
    cad.cad_exact = true;
    ASSERT_TRUE(generate_ring_points(exact, guessed, 10.7f, {0, 0, 1}, true, 5, 0.0f, cad, true).created);
    EXPECT_FLOAT_EQ(only_circle(exact).radius, 10.7f);
    // The point is 10.7 from the guessed centre, so neither its radius nor its centre was moved
    // towards the wall.
    EXPECT_NEAR(length(to_vec3(exact.points[0].pos) - guessed), 10.7f, 1e-4);
}

// Each row changes one thing that makes the ring impossible, and one loop then checks that nothing
// in the plan has moved and that the reason was logged at the right level.
TEST(RingPoints, RefusalsLeaveThePlanAndTheUndoStackAlone) {
    struct Case {
        const char* name;
        // May be null for a row that needs no model, branch or counter; the loop tests it before
        // the call, since calling an empty `std::function` throws.
        std::function<void(AppStateRes&)> setup;
        Vec3 centre;
        float radius;
        std::uint64_t count;
        RingSettings settings;
        // Only the start of the text is compared, so a row can leave out the rest of a longer
        // message.
        std::string message_start;
        LogLevel level;
    };
    const auto hole_model = [](AppStateRes& s) { s.mesh = ring_models::hole_block(10.0f, 30.0f, false); };
    // The branch's frame looks along X while the ring is asked for around Z, so the two differ by
    // the 90° that the message names.
    const auto frame_across = [](AppStateRes& s) {
        PointGroup g = five_axis_branch(3, {0, 0, 0}, {1, 0, 0});
        g.name = "Dal 1";
        s.groups = {g};
        s.active_group = 3;
    };
    // A work-offset branch that already holds its one measurement.
    const auto wcs_branch = [](AppStateRes& s) {
        s.groups = {branch(4, "wcs", "Dal 1")};
        s.points = {in_branch(point(1, {20, 0, 0}, {1, 0, 0}), 4)};
        // Point 1 is already in the plan, so the counter has to stand past it.
        s.next_id = 2;
        s.active_group = 4;
    };
    // Four ids from here would run from 2^63 - 3 to 2^63, one past the largest signed 64-bit
    // number. The ring must be refused as a whole instead of being made with the ids that are
    // left.
    const auto ids_run_out = [](AppStateRes& s) { s.next_id = (std::uint64_t{1} << 63) - 3; };
    RingSettings nan_depth;
    nan_depth.depth_from_edge = kNan;
    RingSettings inf_allowance;
    inf_allowance.allowance = kInf;
    RingSettings allowance_eats_hole;
    // With radius 10 this leaves 10 - 10 = 0, which is the radius quoted in the message.
    allowance_eats_hole.allowance = 10.0f;
    RingSettings nan_angle;
    // The bad value stands between two good ones, so looking at just the first or the last angle
    // would not find it.
    nan_angle.custom_angles = std::vector<float>{0, kNan, 180};
    RingSettings two_angles;
    // The row asks for a count of 4, but contact angles replace the count, so the refusal speaks
    // of 2 points.
    two_angles.custom_angles = std::vector<float>{0, 180};
    // Most rows have no model, which shows that these checks do not depend on one. The ring above
    // the part sits at Z 12 while the block ends at 0. The count of 2^40 is reported as 361, so
    // the huge number itself is not carried into the message.
    const std::vector<Case> cases = {
        {"5-axis frame across the hole", frame_across, {0, 0, -8}, 10.0f, 4, {},
         "Halka oluşturulmadı: 'Dal 1' dalının frame'i bu deliğin eksenine uymuyor (90° fark). Frame ekseni X1.00 Y0.00 Z0.00, delik ekseni X0.00 Y0.00 Z1.00.",
         LogLevel::Error},
        {"ring above the part", hole_model, {0, 0, 12}, 10.0f, 4, {}, "Daire oluşturulmadı: Ø20.00 halka parçaya sığmıyor", LogLevel::Warning},
        {"a work offset holds one measurement", wcs_branch, {0, 0, -8}, 10.0f, 8, {}, "WCS dalında TEK bir ölçüm olmalı", LogLevel::Warning},
        {"no point", nullptr, {0, 0, 0}, 10.0f, 0, {}, "✗ Halka oluşturulmadı: 0 nokta", LogLevel::Error},
        {"two points", nullptr, {0, 0, 0}, 10.0f, 2, {}, "✗ Halka oluşturulmadı: 2 nokta", LogLevel::Error},
        {"two contact angles", nullptr, {0, 0, 0}, 10.0f, 4, two_angles, "✗ Halka oluşturulmadı: 2 nokta", LogLevel::Error},
        {"a count from a damaged file", nullptr, {0, 0, 0}, 10.0f, std::uint64_t{1} << 40, {}, "✗ Halka oluşturulmadı: 361 nokta", LogLevel::Error},
        {"allowance as large as the hole", nullptr, {0, 0, 0}, 10.0f, 4, allowance_eats_hole,
         "✗ Halka oluşturulmadı: halka yarıçapı 0.000 mm", LogLevel::Error},
        {"NaN centre", nullptr, {0, kNan, 0}, 10.0f, 4, {}, "✗ Halka oluşturulmadı: Merkez geçerli bir sayı değil.", LogLevel::Error},
        {"NaN radius", nullptr, {0, 0, 0}, kNan, 4, {}, "✗ Halka oluşturulmadı: Çap geçerli bir sayı değil.", LogLevel::Error},
        {"NaN depth", hole_model, {0, 0, 0}, 10.0f, 4, nan_depth, "✗ Halka oluşturulmadı: Derinlik geçerli bir sayı değil.", LogLevel::Error},
        {"infinite allowance", nullptr, {0, 0, 0}, 10.0f, 4, inf_allowance, "✗ Halka oluşturulmadı: Pay geçerli bir sayı değil.", LogLevel::Error},
        {"NaN contact angle", nullptr, {0, 0, 0}, 10.0f, 4, nan_angle, "✗ Halka oluşturulmadı: Temas açıları geçerli bir sayı değil.", LogLevel::Error},
        {"ids run out", ids_run_out, {0, 0, 0}, 10.0f, 4, {}, "✗ Nokta eklenemedi: nokta numaraları tükendi.", LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        if (c.setup) c.setup(s);
        // The values are noted after the setup, because the work-offset row starts with one point
        // and the last row with a very high counter.
        const std::uint64_t next_id = s.next_id;
        const std::size_t points_before = s.points.size();
        const RingOutcome made = generate_ring_points(s, c.centre, c.radius, {0, 0, 1}, true, c.count, 0.0f, c.settings, true);
        EXPECT_FALSE(made.created);
        EXPECT_EQ(s.points.size(), points_before);
        EXPECT_TRUE(s.circles.empty());
        EXPECT_EQ(s.next_id, next_id);
        // No row touches this counter in its setup, so it must still be 0: a refused ring uses up
        // no feature number.
        EXPECT_EQ(s.next_feature_id, 0u);
        // A step left here would give the user an undo that changes nothing.
        EXPECT_TRUE(s.undo_stack.empty());
        EXPECT_TRUE(logged_prefix(s, c.message_start, c.level));
        // The level matters: the refusal of the ring above the part also starts with "Daire", but
        // as a warning.
        EXPECT_FALSE(logged_prefix(s, "Daire", LogLevel::Success));
    }
}

// The same ring is made in the same hole under three kinds of branch. The exit axis is the same
// for each; what differs is whether the points count as a hole ring and whether they are marked
// `axial_safe`.
TEST(RingPoints, TheActiveBranchDecidesTheRingPointsWayOut) {
    struct Case {
        const char* name;
        PointGroup group;
        bool hole_ring;
        bool axial_safe;
    };
    // This method turns `hole_ring` off although the ring does lie in a hole, so the flag cannot
    // be derived from the geometry alone.
    PointGroup obstructed = branch(5, "wcs", "WCS");
    obstructed.wcs_method = "obstructed";
    // The frame axis agrees with the hole axis, so the ring is accepted, unlike the frame along X
    // among the refusals.
    PointGroup tilted = five_axis_branch(5, {0, 0, 0}, {0, 0, 1});
    const std::vector<Case> cases = {
        {"measuring branch", branch(5), true, false},
        {"obstructed work offset", obstructed, false, false},
        {"5-axis frame along the hole", tilted, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = with_model(ring_models::hole_block(10.0f, 30.0f, false));
        s.groups = {c.group};
        s.active_group = 5;
        // A start other than 0 separates the feature's id from its name and from the point ids:
        // the id is 7, the name "Daire 8", the points 0 to 3.
        s.next_feature_id = 7;
        ASSERT_TRUE(generate_ring_points(s, {0, 0, -8}, 10.0f, {0, 0, 1}, true, 4, 0.0f, {}, true).created);
        EXPECT_EQ(only_circle(s).name, "Daire 8");
        // The branch lists the ring's points, so deleting the branch takes them along.
        std::vector<std::uint64_t> ring_ids;
        for (const ProbePoint& p : s.points) ring_ids.push_back(p.id);
        EXPECT_EQ(s.groups.front().point_ids, ring_ids);
        // The ring also takes its place in the branch order, as an entry of kind `U'o'` that
        // carries the feature id, not a point id.
        EXPECT_NE(std::find(s.branch_order.begin(), s.branch_order.end(), BranchOrderEntry{U'o', 7}), s.branch_order.end());
        for (const ProbePoint& p : s.points) {
            EXPECT_EQ(p.branch_id, std::optional<std::uint64_t>(5));
            EXPECT_EQ(p.feature_id, std::optional<std::uint64_t>(7));
            EXPECT_EQ(p.hole_ring, c.hole_ring);
            EXPECT_EQ(p.axial_safe, c.axial_safe);
            // The assertion comes before the dereference on the next line, as an empty optional
            // must not be read.
            ASSERT_TRUE(p.exit_axis);
            expect_vec_near(to_vec3(*p.exit_axis), {0, 0, 1});
        }
    }
}

// Two results depend on the mesh, the mouth height and the way out. Without a mesh the ring is
// still made from the given circle, and the user is told about the depth.
TEST(RingPoints, WithoutAModelTheMouthIsNotFoundAndNoWayOutIsGiven) {
    AppStateRes s;
    RingSettings settings;
    // There is no mouth to count these 5 mm from, so the ring stays at the given Z of -12 and does
    // not move to -17 or -5.
    settings.depth_from_edge = 5.0f;
    ASSERT_TRUE(generate_ring_points(s, {3, 4, -12}, 6.0f, {0, 0, 1}, true, 4, 0.0f, settings, true).created);
    expect_vec_near(to_vec3(only_circle(s).center), {3, 4, -12});
    EXPECT_TRUE(logged(s, "Ağızdan derinlik: model yok, mutlak Z kullanıldı.", LogLevel::Warning));
    for (const ProbePoint& p : s.points) {
        EXPECT_FALSE(p.exit_axis);
        EXPECT_FALSE(p.exit_dist);
        // The centre comes from the circle itself and needs no model, so it is set even though the
        // exit axis is not.
        EXPECT_TRUE(p.ring_center);
    }
}

// Too little reach is a warning and not a refusal: the ring is created, and the user can still
// change the stylus.
TEST(RingPoints, AHoleDeeperThanTheStylusIsMadeWithAReachWarning) {
    AppStateRes s = with_model(ring_models::hole_block(10.0f, 60.0f, false));
    // The ring lies 40 below the mouth, twice the stylus length, so the warning does not hang on a
    // small margin.
    s.stylus_length = 20.0f;
    s.ball_radius = 1.0f;
    ASSERT_TRUE(generate_ring_points(s, {0, 0, -40}, 10.0f, {0, 0, 1}, true, 4, 0.0f, {}, true).created);
    // The required length at the end of the text is left open, so a change in how it is computed
    // does not break this check.
    EXPECT_TRUE(logged_prefix(s, "Daire 1: ⚠ Erişim: stylus boyu yetersiz: gerekli ≥ ", LogLevel::Warning));
    // A pin never warns about reach.
    AppStateRes pin = with_model(ring_models::pin_plate(8.0f, 60.0f));
    // The pin's ring lies at Z 10 under a top at 60, which is also farther down than the stylus is
    // long. The silence is thus due to the kind of feature and not to a small depth.
    pin.stylus_length = 20.0f;
    ASSERT_TRUE(generate_ring_points(pin, {0, 0, 10}, 8.0f, {0, 0, 1}, false, 4, 0.0f, {}, true).created);
    EXPECT_FALSE(logged_prefix(pin, "Daire 1: ⚠ Erişim", LogLevel::Warning));
}

TEST(RingPoints, AHoleOfASolidWrittenByOpenCascadeGetsItsAnalyticRing) {
    // The process id in the name keeps test processes that run at the same time from writing to
    // and removing each other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vx_ring_points_" + std::to_string(::getpid()) + ".step");
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, path.string()), "");
    Result<LoadedMesh> mesh = load_model(path);
    // The file is removed before the result is checked, so a failed load does not leave it behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(mesh) << mesh.error();
    // Moving the mesh out of the result is allowed only after the assertion above has shown that
    // it holds one.
    AppStateRes s = with_model(std::move(*mesh));
    // The box is 40 × 30 × 20 with a Ø10 through hole at (20, 15): 8 mm below its mouth is Z 12.
    RingSettings settings;
    // The mouth is at the top of the box, so 20 - 8 = 12. The Z of 3 in the call below does not
    // matter.
    settings.depth_from_edge = 8.0f;
    settings.cad_exact = true;
    ASSERT_TRUE(generate_ring_points(s, {20, 15, 3}, 5.0f, {0, 0, 1}, true, 5, 0.0f, settings, true).created);
    const Vec3 centre{20, 15, 12};
    expect_vec_near(to_vec3(only_circle(s).center), centre);
    for (std::size_t i = 0; i < 5; ++i) {
        // Five points over the full turn lie 360 / 5 = 72° apart, starting on +Y.
        expect_vec_near(to_vec3(s.points[i].pos), on_circle(centre, 5.0f, 72.0f * static_cast<float>(i)));
    }
    // The nearer mouth of the through hole is the top one.
    expect_vec_near(to_vec3(*s.points[0].exit_axis), {0, 0, 1});
}

// Two equal blind holes stand 30 apart, and a ring in the first is repeated in the second. The
// copy must be built from the nominal hole, otherwise the allowance would be applied to a radius
// that already contains it.
TEST(RingPoints, CopiedToSimilarHolesEachRingSitsOnItsOwnHole) {
    ring_models::MeshBuilder b;
    ring_models::add_hole(b, {0, 0, 0}, 5.0f, 10.0f, false);
    ring_models::add_hole(b, {30, 0, 0}, 5.0f, 10.0f, false);
    // With `finish(true)` the face data goes into the mesh, so both walls are marked there as
    // cylinder faces of radius 5.
    AppStateRes s = with_model(b.finish(true));
    RingSettings settings;
    settings.allowance = 0.2f;
    ASSERT_TRUE(generate_ring_points(s, {0, 0, -4}, 5.0f, {0, 0, 1}, true, 4, 0.0f, settings, true).created);
    // The ring generator is handed in as a function, so a copy goes through the same steps as the
    // first ring. The returned 1 counts the new rings and leaves out the original.
    EXPECT_EQ(apply_to_similar_holes(s, 0, generate_ring_points), 1u);
    ASSERT_EQ(s.circles.size(), 2u);
    const CircleFeature& copy = s.circles.back();
    EXPECT_FLOAT_EQ(copy.radius, 4.8f);  // the same allowance on the same nominal Ø10
    expect_vec_near(to_vec3(copy.center), {30, 0, -4});
    for (std::size_t i = 0; i < 4; ++i) {
        // The points are looked up by the copy's feature id because the plan now holds those of
        // both rings.
        expect_vec_near(to_vec3(points_of(s, copy.id)[i].pos), on_circle({30, 0, -4}, 4.8f, 90.0f * static_cast<float>(i)));
    }
    // The copying is an undo step of its own, separate from the one for the first ring.
    EXPECT_EQ(s.undo_stack.size(), 2u);
}
