#include "picking/pick_geometry.h"

#include "basics/number_text.h"
#include "tests/feature_fit/test_surfaces.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace test_surfaces;

namespace {

void expect_near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Three points on the circle of the given radius around `centre` in the plane with `normal`.
PickTriple circle_points(Vec3 centre, float radius, Vec3 normal, float phase = 0.3f) {
    const Frame f = frame_along(normal);
    PickTriple p{};
    for (std::size_t k = 0; k < 3; ++k) {
        const float a = phase + 2.0f * static_cast<float>(k);
        p[k] = centre + (f.u * std::cos(a) + f.v * std::sin(a)) * radius;
    }
    return p;
}

ProbePoint point_at(Vec3 p) {
    ProbePoint point;
    point.pos = {p.x, p.y, p.z};
    return point;
}

// Eight one-triangle faces side by side along x (face k over x ∈ [10k, 10k + 8]), every face a
// cylinder with an axis of its own unless changed.
LoadedMesh strip_of_faces() {
    LoadedMesh mesh;
    for (int k = 0; k < 8; ++k) {
        const float x = 10.0f * static_cast<float>(k);
        mesh.triangles.push_back({Vec3{x, 0, 0}, Vec3{x + 8, 0, 0}, Vec3{x, 8, 0}});
        mesh.tri_face.push_back(static_cast<std::uint32_t>(k));
        mesh.faces.push_back(FaceInfo{.kind = FaceKind::Cylinder, .origin = {x, 0, -5}, .axis = {0, 0, 1}, .radius = 3});
    }
    finish_mesh(mesh);
    return mesh;
}

}  // namespace

TEST(CircleThroughPoints, RadiusLimitsAndCollinearPoints) {
    struct Case {
        float radius;
        bool found;
    };
    for (const Case c : {Case{2e6f, false}, {5e5f, true}, {1e-7f, false}, {25.0f, true}}) {
        SCOPED_TRACE(c.radius);
        const PickTriple p = circle_points({0, 0, 0}, c.radius, {0, 0, 1});
        const auto circle = circle_through_points(p[0], p[1], p[2]);
        ASSERT_EQ(circle.has_value(), c.found);
        if (circle) EXPECT_NEAR(circle->radius / c.radius, 1.0f, 1e-4f);
    }
    EXPECT_FALSE(circle_through_points({0, 0, 0}, {1, 1, 1}, {3, 3, 3}));
    EXPECT_FALSE(circle_through_points({1, 2, 3}, {1, 2, 3}, {4, 5, 6}));
}

TEST(CircleThroughPoints, NormalPointsUpAndSnapsToNearAxes) {
    struct Case {
        Vec3 plane_normal;
        Vec3 expected;
    };
    const Vec3 oblique = normalized_or_zero({0.5f, 0.5f, 0.707f});
    for (const Case c : {Case{{0.1f, 0.2f, -0.97f}, {0, 0, 1}}, {{-0.99f, 0.1f, 0.05f}, {-1, 0, 0}},
                         {{0.05f, -0.98f, -0.1f}, {0, 1, 0}}, {oblique, oblique}}) {
        SCOPED_TRACE(c.expected.x + 2 * c.expected.y + 4 * c.expected.z);
        const PickTriple p = circle_points({10, -4, 7}, 6.0f, normalized_or_zero(c.plane_normal));
        const auto circle = circle_through_points(p[0], p[1], p[2]);
        ASSERT_TRUE(circle);
        expect_near(circle->normal, c.expected);
        expect_near(circle->centre, {10, -4, 7});
    }
}

TEST(SectionAxisFromNormals, WallNormalsGiveTheAxisOrNothing) {
    const float c = std::cos(2 * pi / 3), s = std::sin(2 * pi / 3);
    // A vertical hole's wall normals 120° apart: the axis is ±z.
    const auto axis = section_axis_from_normals({1, 0, 0}, {c, s, 0}, {c, -s, 0});
    ASSERT_TRUE(axis);
    EXPECT_NEAR(std::fabs(axis->z), 1.0f, 1e-6f);
    // An identical pair is skipped; two pairs remain.
    expect_near(*section_axis_from_normals({1, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    // All three within a few degrees: every cross product is short.
    EXPECT_FALSE(section_axis_from_normals({1, 0, 0}, {0.999f, 0.04f, 0}, {0.999f, 0, 0.04f}));
    // Two pairs that disagree by far more than 10°.
    EXPECT_FALSE(section_axis_from_normals({1, 0, 0}, {0, 1, 0}, {0, 0.5f, 0.866f}));
}

TEST(CircleInPickPlane, PicksAtDifferentHeightsOfATiltedBoreGiveItsSection) {
    const Vec3 axis = normalized_or_zero({0.3f, 0.1f, 1.0f});
    const Frame f = frame_along(axis);
    const Vec3 centre{40, 20, -10};
    PickTriple points{}, normals{};
    const float heights[3] = {-4.0f, 2.0f, 7.0f};
    for (std::size_t k = 0; k < 3; ++k) {
        const float a = 0.5f + 2.1f * static_cast<float>(k);
        const Vec3 radial = f.u * std::cos(a) + f.v * std::sin(a);
        points[k] = centre + axis * heights[k] + radial * 9.0f;
        normals[k] = -radial;  // a hole's wall faces the axis
    }
    const auto circle = circle_in_pick_plane(points, normals);
    ASSERT_TRUE(circle);
    EXPECT_NEAR(circle->radius, 9.0f, 1e-3f);
    expect_near(circle->normal, axis, 1e-5f);
    const Vec3 off_axis = (circle->centre - centre) - axis * dot(circle->centre - centre, axis);
    EXPECT_LT(length(off_axis), 1e-3f);
    // Without a wall axis the plain circle through the points.
    const PickTriple same{Vec3{0, 0, 1}, Vec3{0, 0, 1}, Vec3{0, 0, 1}};
    EXPECT_EQ(circle_in_pick_plane(points, same), circle_through_points(points[0], points[1], points[2]));
}

TEST(PickFrames, SpreadAndMeanNormal) {
    const PickTriple points{Vec3{0, 0, 0}, Vec3{3, 0, 0}, Vec3{0, 6, 0}};
    const PickTriple opposed{Vec3{0, 0, 1}, Vec3{0, 0, 1}, Vec3{0, 0, -1}};
    EXPECT_NEAR(normal_spread_deg(opposed), 180.0f, 1e-3f);
    const auto frame = pick_centroid_mean_normal(points, opposed);
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (PickFrame{{1, 2, 0}, {0, 0, 1}}));
    EXPECT_FALSE(pick_centroid_mean_normal(points, {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 0}}));
    EXPECT_NEAR(normal_spread_deg({Vec3{0, 0, 1}, Vec3{0, std::sin(0.1745329f), std::cos(0.1745329f)}, Vec3{0, 0, 2}}),
                10.0f, 1e-3f);
    // A given cylinder axis wins; otherwise the section circle; otherwise nothing.
    const PickFrame given{{1, 1, 1}, {0, 1, 0}};
    EXPECT_EQ(wall_axis_from_picks(given, opposed, points), given);
    EXPECT_FALSE(wall_axis_from_picks(std::nullopt, opposed, points));
}

TEST(CylinderFromPicks, VotesForTheFaceMostPicksLieOn) {
    LoadedMesh mesh = strip_of_faces();
    const auto on_face = [](int k) { return Vec3{10.0f * static_cast<float>(k) + 1, 1, 0}; };
    const auto two_on_five = cylinder_from_picks({on_face(7), on_face(5), on_face(5)}, mesh);
    ASSERT_TRUE(two_on_five);
    EXPECT_EQ(two_on_five->face, 5u);
    EXPECT_FALSE(two_on_five->all_on_face);
    EXPECT_EQ(cylinder_from_picks({on_face(3), on_face(6), on_face(1)}, mesh)->face, 3u);
    const auto all = cylinder_from_picks({on_face(2), on_face(2), on_face(2)}, mesh);
    EXPECT_TRUE(all->all_on_face);
    EXPECT_EQ(all->axis_point, (Vec3{20, 0, 0}));  // level with the picks
    EXPECT_EQ(all->radius, 3.0f);

    struct Case {
        Vec3 stored;
        Vec3 expected;
    };
    for (const Case c : {Case{{0, 0, -1}, {0, 0, 1}}, {{-1, 0, 0}, {1, 0, 0}}, {{0, -1, 0}, {0, 1, 0}}, {{0, 2, -2}, {0, -0.7071068f, 0.7071068f}}}) {
        SCOPED_TRACE(c.stored.x + 2 * c.stored.y + 4 * c.stored.z);
        mesh.faces[4].axis = c.stored;
        expect_near(cylinder_from_picks({on_face(4), on_face(4), on_face(0)}, mesh)->axis, c.expected, 1e-6f);
    }
    mesh.faces[4].radius = -1;
    EXPECT_FALSE(cylinder_from_picks({on_face(4), on_face(4), on_face(4)}, mesh));
    mesh.faces[4] = FaceInfo{.kind = FaceKind::Plane};
    EXPECT_EQ(cylinder_from_picks({on_face(4), on_face(4), on_face(0)}, mesh)->face, 0u);
    // Far from every face (beyond max(0.01 × 78, 0.05)): no face at all.
    EXPECT_FALSE(nearest_face(mesh, {1, 1, 0.79f}));
    EXPECT_EQ(nearest_face(mesh, {1, 1, 0.77f}), 0u);
}

TEST(CylinderFromPicks, MeshWithoutFaceDataGivesNoFaceCylinderOrCentre) {
    LoadedMesh mesh = strip_of_faces();
    mesh.tri_face.clear();
    mesh.faces.clear();
    EXPECT_FALSE(nearest_face(mesh, {1, 1, 0}));
    EXPECT_FALSE(cylinder_from_picks({Vec3{1, 1, 0}, Vec3{1, 1, 0}, Vec3{1, 1, 0}}, mesh));
    EXPECT_FALSE(face_centre_at_pick(mesh, {1, 1, 0}));
    // And the same answers with or without the tree.
    LoadedMesh faces = strip_of_faces();
    LoadedMesh faces_no_tree = faces;
    faces_no_tree.bvh.reset();
    for (const Vec3 p : {Vec3{1, 1, 0.5f}, Vec3{9, 0, 0}, Vec3{35, 4, -0.3f}, Vec3{200, 0, 0}}) {
        EXPECT_EQ(nearest_face(faces, p), nearest_face(faces_no_tree, p));
    }
}

// The drilled box's bore, as OpenCASCADE writes it: picks on its wall find the CAD cylinder and
// the centre snap lands on its axis.
TEST(CylinderFromPicks, DrilledBoxBoreFromStep) {
    Result<LoadedMesh> loaded = load_occt_shape(TestShape::DrilledBox, "vx_pick_drilled_box.step");
    ASSERT_TRUE(loaded) << loaded.error();
    const PickTriple wall{Vec3{25, 15, 3}, Vec3{15, 15, 10}, Vec3{20, 10, 17}};
    const auto bore = cylinder_from_picks(wall, *loaded);
    ASSERT_TRUE(bore);
    EXPECT_TRUE(bore->all_on_face);
    EXPECT_NEAR(bore->radius, 5.0f, 1e-5f);
    expect_near(bore->axis, {0, 0, 1}, 1e-6f);
    expect_near(bore->axis_point, {20, 15, 10});
    expect_near(*face_centre_at_pick(*loaded, {25, 15, 4}), {20, 15, 4});
    EXPECT_FALSE(face_centre_at_pick(*loaded, {5, 5, 20}));  // the top plane has no centre
}

TEST(GridPointsOnSurface, RowByRowAlongAxisUAndDroppedMisses) {
    const GridDrag drag{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {20, 10, 0}};
    const std::vector<GridSample> flat = grid_points_on_surface(drag, 3, 2, nullptr);
    ASSERT_EQ(flat.size(), 6u);
    const Vec3 expected[6] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 10, 0}, {10, 10, 0}, {20, 10, 0}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(flat[i].point, expected[i]);
        EXPECT_EQ(flat[i].normal, (Vec3{0, 0, 1}));
    }
    EXPECT_EQ(grid_points_on_surface(drag, 1, 0, nullptr).size(), 4u);  // below 2 counts as 2
    EXPECT_EQ(grid_points_on_surface(drag, 1000000, 1000000, nullptr).size(), 100u * 100u);

    // A plate under the left two columns only, 3 mm below the drag plane.
    LoadedMesh plate;
    add_grid(plate, 1, 1, plane_surface({-1, -1, -3}, {1, 0, 0}, {0, 1, 0}, 12, 12));
    finish_mesh(plate);
    const std::vector<GridSample> cast = grid_points_on_surface(drag, 3, 2, &plate);
    ASSERT_EQ(cast.size(), 4u);
    expect_near(cast[0].point, {0, 0, -3});
    expect_near(cast[1].point, {10, 0, -3});
    expect_near(cast[2].point, {0, 10, -3});
    EXPECT_EQ(cast[3].normal, (Vec3{0, 0, 1}));
}

TEST(PointAtRay, NearestPointInFrontOfTheEyeEarlierOnTies) {
    const std::vector<ProbePoint> points{point_at({0, 1, 10}), point_at({0, -1, 20}), point_at({0, 0, -5}),
                                         point_at({0, 0.3f, 30})};
    // Largest side 10: marker radius max(0.288, 0.5) = 0.5, editing radius max(1.5, 2) = 2.
    EXPECT_EQ(point_marker_at_ray({0, 0, 0}, {0, 0, 2}, points, 10.0f), 3u);
    EXPECT_EQ(edit_point_at_ray({0, 0, 0}, {0, 0, 1}, points, 10.0f), 3u);
    const std::vector<ProbePoint> tied{point_at({0, 1, 10}), point_at({0, -1, 20})};
    EXPECT_EQ(edit_point_at_ray({0, 0, 0}, {0, 0, 1}, tied, 10.0f), 0u);
    EXPECT_FALSE(point_marker_at_ray({0, 0, 0}, {0, 0, 1}, tied, 10.0f));
    // Exactly on the ray but behind the eye: never chosen.
    EXPECT_FALSE(point_marker_at_ray({0, 0, 0}, {0, 0, 1}, std::vector<ProbePoint>{point_at({0, 0, -5})}, 10.0f));
    // A larger model widens the marker radius: 2 × 0.18 × 0.08 × 100 = 2.88.
    EXPECT_EQ(point_marker_at_ray({0, 0, 0}, {0, 0, 1}, tied, 100.0f), 0u);
}

// Nominals come from the face as the CAD model gives it: a pick a few micrometres off a plane,
// a cylinder or a sphere is laid onto the analytic surface, so the numbers shown and exported are
// the model's own (−152.4, 304.8, Z 0, Ø15.08), not the tessellation's.
TEST(AnalyticFace, LaysPicksOntoTheirFacesSurfaceInDoublePrecision) {
    LoadedMesh mesh;
    mesh.faces = {
        {FaceKind::Plane, {-152.4f, 0, 0}, {1, 0, 0}},
        {FaceKind::Plane, {152.4f, 0, 0}, {-1, 0, 0}},
        {FaceKind::Plane, {0, 0, 0}, {0, 0, 1}},
        {FaceKind::Cylinder, {10, 10, 0}, {0, 0, 1}, 7.54f},
        {FaceKind::Sphere, {0, 0, 50}, {0, 0, 1}, 12.7f},
        {FaceKind::Torus, {0, 0, 0}, {0, 0, 1}, 3.0f},
    };
    mesh.tri_face = {0, 1, 2, 3, 4, 5};
    const Vec3 left = point_on_analytic_face(mesh, 0, {-152.39991f, 3.0f, -5.0f});
    const Vec3 right = point_on_analytic_face(mesh, 1, {152.40007f, 3.0f, -5.0f});
    EXPECT_EQ(left.x, -152.4f);
    EXPECT_EQ(right.x, 152.4f);
    EXPECT_EQ(fixed_text(right.x - left.x, 4), "304.8000");
    EXPECT_EQ(fixed_text(point_on_analytic_face(mesh, 2, {4.0f, 5.0f, 0.0001f}).z, 4), "0.0000");
    const Vec3 wall = point_on_analytic_face(mesh, 3, {10.0f + 7.5398f, 10.0f, -3.0f});
    EXPECT_EQ(fixed_text(2.0f * std::hypot(wall.x - 10.0f, wall.y - 10.0f), 4), "15.0800");
    EXPECT_EQ(wall.z, -3.0f) << "along the axis the pick stays where it was";
    const Vec3 ball = point_on_analytic_face(mesh, 4, {0.0f, 12.6995f, 50.0f});
    EXPECT_EQ(fixed_text(ball.y, 4), "12.7000");

    // No analytic surface, no face record, or a point farther off than any pick: as picked.
    for (const auto& [triangle, point] : std::vector<std::pair<std::uint64_t, Vec3>>{
             {5, {3.0001f, 0, 0}}, {9, {1, 2, 3}}, {2, {4.0f, 5.0f, 2.0f}}}) {
        EXPECT_EQ(point_on_analytic_face(mesh, triangle, point), point);
    }
}
