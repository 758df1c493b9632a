// Ring placement and reach geometry against exact hole and pin models.
#include "plan_ops/ring_geometry.h"

#include "app/app_state.h"
#include "basics/number_text.h"
#include "tests/plan/plan_fixtures.h"
#include "ring_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace plan_fixtures;

namespace {

// Distance of p from the axis through `on_axis` along the unit `axis`.
float axis_distance(Vec3 p, Vec3 on_axis, Vec3 axis) {
    const Vec3 e = p - on_axis;
    return length(e - axis * dot(e, axis));
}

AppStateRes with_model(LoadedMesh mesh) {
    AppStateRes s;
    s.mesh = std::move(mesh);
    return s;
}

// The model mirrored in z = 0, the winding turned so that its normals still face out.
LoadedMesh flipped(LoadedMesh mesh) {
    for (Triangle& t : mesh.triangles) {
        for (Vec3& corner : t) corner.z = -corner.z;
        std::swap(t[1], t[2]);
    }
    for (Vec3& n : mesh.face_normals) n.z = -n.z;
    const Aabb box = triangles_bounding_box(mesh.triangles);
    mesh.aabb_min = box.min;
    mesh.aabb_max = box.max;
    mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
    return mesh;
}

AppStateRes in_five_axis_branch(Vec3 frame_axis) {
    AppStateRes s;
    PointGroup g = five_axis_branch(3, {0, 0, 0}, frame_axis);
    g.name = "Dal 1";
    s.groups = {g};
    s.active_group = 3;
    return s;
}

Vec3 tilted_axis(float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::sin(a), 0.0f, std::cos(a)};
}

}  // namespace

TEST(RingGeometry, AVerticalHoleRingSitsOnTheWallAtItsRadius) {
    const AppStateRes s = with_model(ring_models::hole_block(10.0f, 30.0f, false));
    const Vec3 centre{0, 0, -8};
    const RingNormal n = ring_plane_normal(s, {0, 0, 1});
    EXPECT_EQ(n.normal, (Vec3{0, 0, 1}));
    EXPECT_FALSE(n.warning);
    const std::vector<float> angles = ring_angles(std::nullopt, 4, 15.0f, n.normal);
    EXPECT_EQ(angles, (std::vector<float>{15, 105, 195, 285}));
    const std::vector<RingPoint> points = ring_points(centre, 10.0f, {0, 0, 1}, n.normal, true, angles);
    ASSERT_EQ(points.size(), 4u);
    for (const RingPoint& p : points) {
        EXPECT_NEAR(length(p.position - centre), 10.0f, 1e-4);
        EXPECT_NEAR(p.position.z, -8.0f, 1e-6);
        expect_vec_near(p.normal, normalized_or_zero(centre - p.position));  // a hole's normal faces the axis
    }
    EXPECT_TRUE(ring_points_on_surface(s, centre, points, 10.0f, true));
    // Half a millimetre off the wall is beyond 0.02 × 10 + 0.2 mm.
    EXPECT_FALSE(ring_points_on_surface(s, centre, ring_points(centre, 10.5f, {0, 0, 1}, n.normal, true, angles), 10.5f, true));
    // A ring above the block finds nothing to sit on; without a model every ring sits.
    EXPECT_FALSE(ring_points_on_surface(s, {0, 0, 5}, ring_points({0, 0, 5}, 10.0f, {0, 0, 1}, n.normal, true, angles), 10.0f, true));
    EXPECT_TRUE(ring_points_on_surface(AppStateRes{}, {0, 0, 5}, {{{3, 0, 5}, {-1, 0, 0}}}, 10.0f, true));
    EXPECT_FALSE(ring_points_on_surface(s, centre, {{centre, {0, 0, 1}}}, 10.0f, true));  // a point on the centre
}

TEST(RingGeometry, ATiltedHoleKeepsAHorizontalRingOnItsEllipse) {
    const AppStateRes s;
    const Vec3 axis = tilted_axis(30.0f);
    const RingNormal n = ring_plane_normal(s, axis);
    EXPECT_EQ(n.normal, (Vec3{0, 0, 1}));
    const Vec3 centre{5, 5, 5};
    const std::vector<RingPoint> points = ring_points(centre, 4.0f, axis, n.normal, true, ring_angles(std::nullopt, 8, 0, n.normal));
    for (const RingPoint& p : points) {
        EXPECT_NEAR(p.position.z, 5.0f, 1e-5);
        EXPECT_NEAR(axis_distance(p.position, centre, axis), 4.0f, 1e-4);  // on the tilted cylinder itself
        EXPECT_LE(length(p.position - centre), 8.0f + 1e-4);
    }
    // Across 80° the ellipse would reach further than two radii: the distance is held there.
    const std::vector<RingPoint> steep = ring_points(centre, 4.0f, tilted_axis(80.0f), {0, 0, 1}, true, {0.0f, 90.0f});
    EXPECT_NEAR(length(steep[0].position - centre), 4.0f, 1e-4);  // across the tilt the section is not stretched
    EXPECT_NEAR(length(steep[1].position - centre), 8.0f, 1e-4);
}

TEST(RingGeometry, ASteepHoleIsLaidIntoItsOwnPlaneOrRefusedByAFrame) {
    AppStateRes three_axis;
    three_axis.groups = {branch(3, "wcs", "Dal 1")};
    three_axis.active_group = 3;
    const Vec3 axis = tilted_axis(70.0f);
    const RingNormal n = ring_plane_normal(three_axis, axis);
    expect_vec_near(n.normal, axis);
    ASSERT_TRUE(n.warning);
    EXPECT_EQ(*n.warning,
              "⚠ Delik ekseni prob eksenine göre 70° eğik — eşit Z'de halka ölçülemez; halka deliğin kendi düzleminde "
              "bırakıldı. Eğik delik için 5 eksenli dal (frame) kullanın. WCS merkez hesabı yatay halka ister — bu delik "
              "dikey probla ölçülemez.");
    EXPECT_FALSE(frame_axis_mismatch(three_axis, axis));

    const AppStateRes five_axis = in_five_axis_branch({0, 0, 2});
    const std::optional<std::string> refusal = frame_axis_mismatch(five_axis, axis);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal,
              "Halka oluşturulmadı: 'Dal 1' dalının frame'i bu deliğin eksenine uymuyor (70° fark). Frame ekseni X0.00 "
              "Y0.00 Z1.00, delik ekseni X0.94 Y0.00 Z0.34. Yeni bir 5 eksen dalı açıp frame için 3 noktayı DELİĞİN "
              "AÇILDIĞI düz yüzeye tıklayın.");
    // The frame's own axis, either way round, is the tool axis the ring is levelled to.
    const AppStateRes tilted_frame = in_five_axis_branch(-tilted_axis(60.0f));
    EXPECT_FALSE(frame_axis_mismatch(tilted_frame, axis));
    const RingNormal along_frame = ring_plane_normal(tilted_frame, axis);
    expect_vec_near(along_frame.normal, tilted_axis(60.0f));
    EXPECT_FALSE(along_frame.warning);

    AppStateRes placed = five_axis;
    const Result<RingPlacement> refused = place_ring(placed, {{0, 0, 0}, axis, 5.0f, true, 4, 0, 0, std::nullopt});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), *refusal);
    EXPECT_TRUE(placed.log.empty());
}

TEST(RingGeometry, APartialCylinderSpreadsItsPointsOverItsArc) {
    // The covered half lies between +X and -X through +Y; the ring's own angles count from its basis,
    // so the check reads the points' directions in the arc's frame.
    const CoverageArc half{{1, 0, 0}, {0, 1, 0}, 0.0f, std::numbers::pi_v<float>};
    const std::vector<float> angles = ring_angles(half, 4, 99.0f, {0, 0, 1});
    const std::vector<RingPoint> points = ring_points({0, 0, 0}, 5.0f, {0, 0, 1}, {0, 0, 1}, true, angles);
    const float expected[] = {22.5f, 67.5f, 112.5f, 157.5f};
    ASSERT_EQ(points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 p = points[i].position;
        EXPECT_NEAR(std::atan2(p.y, p.x) * 180.0f / std::numbers::pi_v<float>, expected[i], 1e-4);
    }
    EXPECT_EQ(ring_angles(half, 0, 0, {0, 0, 1}).size(), 1u);
    EXPECT_TRUE(ring_angles(std::nullopt, 0, 0, {0, 0, 1}).empty());
}

TEST(RingGeometry, RingsAreFittedToTheRealWallSection) {
    // The recognised radius is half a millimetre short of the real hole: the points move out onto
    // the wall and the ring takes the section's radius.
    AppStateRes s = with_model(ring_models::hole_block(10.5f, 30.0f, false));
    const Result<RingPlacement> placed = place_ring(s, {{0, 0, -20}, {0, 0, 1}, 10.0f, true, 4, 0, 12.0f, std::nullopt});
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(placed->centre, (Vec3{0, 0, -8}));
    EXPECT_NEAR(placed->radius, 10.5f, 1e-3);
    for (const RingPoint& p : placed->points) EXPECT_NEAR(length(p.position - placed->centre), 10.5f, 1e-3);
    ASSERT_EQ(s.log.size(), 1u);
    EXPECT_EQ(s.log.back().text, "Yatay halka yüzeyin gerçek kesitine oturtuldu (§77).");
    EXPECT_EQ(s.log.back().level, LogLevel::Info);

    // A pin with a central bore: the inner ray meets the bore, too near the centre, so the wall is
    // found from outside.
    const AppStateRes pin = with_model(ring_models::pin_plate(10.0f, 20.0f, 2.0f));
    const std::vector<RingPoint> guess = ring_points({0, 0, 10}, 9.0f, {0, 0, 1}, {0, 0, 1}, false, {0, 90, 180, 270});
    EXPECT_FALSE(ring_points_on_surface(pin, {0, 0, 10}, guess, 9.0f, false));
    const auto fitted = fit_ring_to_section(pin, {0, 0, 10}, guess, 9.0f, false);
    ASSERT_TRUE(fitted);
    for (const RingPoint& p : *fitted) EXPECT_NEAR(length(p.position - Vec3{0, 0, 10}), 10.0f, 1e-3);
    const AppStateRes solid_pin = with_model(ring_models::pin_plate(10.0f, 20.0f));
    EXPECT_TRUE(ring_points_on_surface(solid_pin, {0, 0, 10},
                                       ring_points({0, 0, 10}, 10.0f, {0, 0, 1}, {0, 0, 1}, false, {0, 120, 240}), 10.0f, false));

    // Above the block there is no wall: the ring falls back into the cylinder's plane.
    AppStateRes above = with_model(ring_models::hole_block(10.0f, 30.0f, false));
    const Result<RingPlacement> fallback = place_ring(above, {{0, 0, 5}, tilted_axis(10.0f), 10.0f, true, 3, 0, 0, std::nullopt});
    ASSERT_TRUE(fallback);
    expect_vec_near(fallback->normal, tilted_axis(10.0f));
    EXPECT_EQ(fallback->radius, 10.0f);
    EXPECT_EQ(above.log.back().level, LogLevel::Warning);
    EXPECT_TRUE(above.log.back().text.starts_with("⚠ Yatay (eşit Z) halka"));
    for (const RingPoint& p : fallback->points) EXPECT_NEAR(axis_distance(p.position, {0, 0, 5}, tilted_axis(10.0f)), 10.0f, 1e-4);
}

// A ring seated on the section of a CAD hole keeps the model's diameter, not the facets' chord: a
// Ø15.08 bore in 24 facets (a chord 0.064 mm inside the circle mid-facet) gives 15.0800, as the
// plan shows it, to every digit the features table and the exports print.
TEST(RingGeometry, ARingSeatedOnACadHoleTakesTheFacesRadius) {
    constexpr float radius = 7.54f;
    constexpr int facets = 24;
    ring_models::MeshBuilder b;
    const std::uint32_t wall = b.add_face({FaceKind::Cylinder, {0, 0, 0}, {0, 0, 1}, radius});
    for (int i = 0; i < facets; ++i) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / facets;
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / facets;
        const Vec3 p0 = ring_models::radial(a0) * radius, p1 = ring_models::radial(a1) * radius;
        b.quad(p0 + Vec3{0, 0, -30}, p0, p1, p1 + Vec3{0, 0, -30}, wall);  // facing the axis
    }
    AppStateRes s = with_model(b.finish(true));
    // Recognised 0.5 mm short, the touches mid-facet: they are seated on the wall's section.
    const Result<RingPlacement> placed = place_ring(s, {{0, 0, -30}, {0, 0, 1}, 7.04f, true, 4, 7.5f, 15.0f, std::nullopt});
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(s.log.back().text, "Yatay halka yüzeyin gerçek kesitine oturtuldu (§77).");
    EXPECT_EQ(fixed_text(2.0f * placed->radius, 4), "15.0800");
    for (const RingPoint& p : placed->points) EXPECT_NEAR(length(p.position - placed->centre), radius, 2e-5f);
}

TEST(RingGeometry, TheProbeEntersAndLeavesAHoleByTheMouthOnTheToolSide) {
    // A through hole 40 deep, the ring 12 below the top.
    const AppStateRes through = with_model(ring_models::hole_block(10.0f, 40.0f, true));
    const MouthDistance up = distance_to_mouth(through, {0, 0, -12}, {0, 0, 1}, 75.0f);
    const MouthDistance down = distance_to_mouth(through, {0, 0, -12}, {0, 0, -1}, 75.0f);
    EXPECT_TRUE(up.found);
    EXPECT_NEAR(up.distance, 15.0f, 1e-4);  // walked in steps of half the wall distance
    EXPECT_NEAR(down.distance, 30.0f, 1e-4);
    struct Case {
        const char* name;
        Vec3 centre;
        Vec3 fitted_axis;
        float free_distance;  // the top mouth + 5 mm
    };
    // 8 mm above the bottom mouth too, whichever way the axis was fitted: never out through the table side.
    const Case cases[] = {{"12 below the top", {0, 0, -12}, {0, 0, -1}, 17.0f},
                          {"8 above the bottom", {0, 0, -32}, {0, 0, 1}, 37.0f},
                          {"8 above the bottom, axis fitted downwards", {0, 0, -32}, {0, 0, -1}, 37.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<HoleExit> exit = exit_direction_of_hole(through, c.centre, c.fitted_axis);
        ASSERT_TRUE(exit);
        expect_vec_near(exit->direction, {0, 0, 1});
        EXPECT_NEAR(exit->free_distance, c.free_distance, 5.1f);  // the mouth is walked in steps of 5
        EXPECT_GT(exit->free_distance, -c.centre.z);               // out past the top face
        EXPECT_FALSE(exit->entry_blocked);
    }

    // A blind hole is left by its open side, free as far as the rays see.
    const AppStateRes blind = with_model(ring_models::hole_block(10.0f, 40.0f, false));
    const std::optional<HoleExit> open_side = exit_direction_of_hole(blind, {0, 0, -12}, {0, 0, -1});
    ASSERT_TRUE(open_side);
    EXPECT_EQ(open_side->direction, (Vec3{0, 0, 1}));
    EXPECT_NEAR(open_side->free_distance, 75.0f, 1e-3);

    // The same blind hole open only towards the table: no mouth the probe can come in by.
    AppStateRes upside_down = with_model(flipped(ring_models::hole_block(10.0f, 40.0f, false)));
    const std::optional<HoleExit> blocked = exit_direction_of_hole(upside_down, {0, 0, 12}, {0, 0, 1});
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(blocked->entry_blocked);

    EXPECT_EQ(distance_to_mouth(blind, {0, 0, 30}, {0, 0, 1}, 75.0f), (MouthDistance{false, 75.0f}));
    EXPECT_EQ(distance_to_mouth(AppStateRes{}, {0, 0, 0}, {0, 0, 1}, 75.0f), (MouthDistance{false, 75.0f}));
    EXPECT_FALSE(exit_direction_of_hole(blind, {0, 0, -12}, {0, 0, 0}));
    EXPECT_FALSE(exit_direction_of_hole(AppStateRes{}, {0, 0, -12}, {0, 0, 1}));
}

TEST(RingGeometry, ReachWarningsNameTheStylusAndTheProbeBody) {
    struct Case {
        const char* name;
        float depth;
        float hole_diameter;
        float stylus_length;
        float body_radius;
        std::optional<std::string> warning;
    };
    const Case cases[] = {
        {"too short", 12, 40, 15, 0,
         "⚠ Erişim: stylus boyu yetersiz: gerekli ≥ 15.5 mm (derinlik 12.0 + styli 1.5 + pay 2), seçili 15.0 mm"},
        {"long enough", 12, 40, 16, 0, std::nullopt},
        {"exactly long enough", 12, 40, 15.5f, 0, std::nullopt},
        {"body too wide for the hole", 12, 22, 15, 10,
         "⚠ Erişim: stylus boyu yetersiz: gerekli ≥ 15.5 mm (derinlik 12.0 + styli 1.5 + pay 2), seçili 15.0 mm; prob "
         "gövdesi Ø20.0 mm deliğe (Ø22.0 mm) giremez — daha uzun stylus gerekir"},
        {"body fits", 12, 24.5f, 15, 10,
         "⚠ Erişim: stylus boyu yetersiz: gerekli ≥ 15.5 mm (derinlik 12.0 + styli 1.5 + pay 2), seçili 15.0 mm"},
        {"no depth", 0, 22, 15, 10, std::nullopt},
        {"no stylus length", 12, 22, 0.1f, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        s.stylus_length = c.stylus_length;
        s.ball_radius = 1.5f;
        ProbeLibraryItem other;
        other.name = "TP60";
        other.cylinders = {{30.0f, 0, 10}};
        ProbeLibraryItem body;
        body.name = "TP20";
        body.cylinders = {{c.body_radius * 0.5f, 0, 10}};
        body.cones = {{3.0f, c.body_radius, 10, 20}};
        s.probe_library.sensors = {other, body, other};
        s.selected_sensor_name = "TP20";
        EXPECT_EQ(stylus_reach_warning(s, c.depth, c.hole_diameter), c.warning);
    }
}
