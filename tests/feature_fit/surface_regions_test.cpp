/*
 * Checks three things on small exact meshes: growing a region of triangles from a seed triangle,
 * fitting a primitive to such a region or to the surface within a radius of a point, and finding
 * which part of a circle a set of points covers around an axis. Most meshes are built by add_grid
 * and then finish_mesh, which must come last because it derives normals, bounding box and tree
 * from the triangles present. The region tests that need a chosen bend or corner gap fill those
 * fields by hand instead.
 */
#include "feature_fit/surface_regions.h"

#include "feature_fit/primitive_fit.h"

#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace test_surfaces;

namespace {

// Two triangles sharing the edge (0,0,0)–(0,10,0), with the given face normals.
LoadedMesh hinge(Vec3 first_normal, Vec3 second_normal) {
    LoadedMesh mesh;
    mesh.triangles = {{Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{0, 10, 0}}, {Vec3{0, 0, 0}, Vec3{0, 10, 0}, Vec3{-10, 0, 1}}};
    // The normals need not match the winding, so a test can choose the bend directly. Calling
    // finish_mesh here would overwrite them.
    mesh.face_normals = {first_normal, second_normal};
    mesh.aabb_min = {-10, 0, 0};
    mesh.aabb_max = {10, 10, 1};
    return mesh;
}

// The closed box [0,a]×[0,b]×[0,c], two triangles per side, sides in the order −z, +z, −y, +y, −x, +x.
LoadedMesh box_mesh(float a, float b, float c) {
    LoadedMesh mesh;
    // A patch faces u × v, so the order of the two directions turns each side outward: here +y ×
    // +x gives −z. The lengths follow their directions, which is why b comes before a.
    add_grid(mesh, 1, 1, plane_surface({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, b, a));
    add_grid(mesh, 1, 1, plane_surface({0, 0, c}, {1, 0, 0}, {0, 1, 0}, a, b));
    add_grid(mesh, 1, 1, plane_surface({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, a, c));
    add_grid(mesh, 1, 1, plane_surface({0, b, 0}, {0, 0, 1}, {1, 0, 0}, c, a));
    add_grid(mesh, 1, 1, plane_surface({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, c, b));
    add_grid(mesh, 1, 1, plane_surface({a, 0, 0}, {0, 1, 0}, {0, 0, 1}, b, c));
    finish_mesh(mesh);
    return mesh;
}

}  // namespace

TEST(GrowSurfaceRegion, BendLimitIsInclusiveAtDotProduct086) {
    // Completes a unit vector whose x is 0.86f. Its dot product with (1, 0, 0) is then exactly
    // 0.86f, so the limit itself is tested without rounding.
    const float y086 = std::sqrt(1.0f - 0.86f * 0.86f);
    EXPECT_EQ(grow_surface_region(0, hinge({1, 0, 0}, {0.86f, y086, 0})), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(grow_surface_region(0, hinge({1, 0, 0}, {0.8599f, 0.5105f, 0})), (std::vector<std::uint32_t>{0}));
    // Triangle 2 is one past the end of a two-triangle mesh, and a seed out of range gives an
    // empty region.
    EXPECT_TRUE(grow_surface_region(2, hinge({1, 0, 0}, {1, 0, 0})).empty());
}

TEST(GrowSurfaceRegion, JoinsOverASharedCornerAndWeldsNearlyEqualCopies) {
    LoadedMesh mesh;
    // The second triangle touches the first only at (10, 0, 0), and its copy of that corner is
    // off by less than half the weld quantum (1e-5 × 20 = 2e-4).
    mesh.triangles = {{Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{0, 10, 0}},
                      {Vec3{10.00005f, 0, 0}, Vec3{20, 0, 0}, Vec3{20, -10, 0}},
                      {Vec3{10.001f, 0, 0}, Vec3{20, 5, 0}, Vec3{12, 5, 0}}};
    // Equal normals leave only the corner distances to decide. They are set by hand because the
    // second triangle's winding gives −z, which would count as a sharp bend.
    mesh.face_normals.assign(3, Vec3{0, 0, 1});
    mesh.aabb_min = {0, -10, 0};
    mesh.aabb_max = {20, 10, 0};
    std::vector<std::uint32_t> region = grow_surface_region(0, mesh);
    EXPECT_EQ(region, (std::vector<std::uint32_t>{0, 1}));  // 10.001 lies five quanta away
}

TEST(GrowSurfaceRegion, BoxFaceIsExactlyItsTwoTriangles) {
    const LoadedMesh box = box_mesh(40, 30, 20);
    for (std::uint32_t t = 0; t < 12; ++t) {
        SCOPED_TRACE(t);
        std::vector<std::uint32_t> region = grow_surface_region(t, box);
        std::sort(region.begin(), region.end());
        // add_grid writes two triangles per side, so side k holds 2k and 2k + 1. Clearing and
        // setting the low bit gives the pair: t = 7 expects 6 and 7.
        EXPECT_EQ(region, (std::vector<std::uint32_t>{t & ~1u, t | 1u}));
    }
}

TEST(GrowSurfaceRegion, FollowsASmoothCylinderAllTheWayRound) {
    LoadedMesh mesh;
    // 36 columns bend 10° each, a dot product of about 0.985 between neighbours. The region can
    // therefore pass all the way round although far normals are opposite: the limit holds from
    // neighbour to neighbour, not against the seed.
    add_grid(mesh, 4, 36, cylinder_surface({0, 0, 0}, {0, 0, 1}, 10.0f, 20.0f, 0.0f, 2 * pi));
    add_grid(mesh, 1, 1, plane_surface({-30, -30, 0}, {0, 1, 0}, {1, 0, 0}, 60, 60));  // floor, bent 90°
    finish_mesh(mesh);
    EXPECT_EQ(grow_surface_region(5, mesh).size(), 4u * 36u * 2u);
}

TEST(FitSurfacePrimitive, SingleTriangleRegionHasNoPrimitive) {
    const LoadedMesh mesh = hinge({1, 0, 0}, {0, 1, 0});
    // The normals are perpendicular, so the region stays at triangle 0 and its three corners are
    // the only samples.
    const SurfaceFit fit = fit_surface_primitive(0, mesh);
    EXPECT_FALSE(fit.primitive);
    EXPECT_EQ(fit.samples, 3u);
    EXPECT_EQ(fit.tolerance, 0.0f);
    EXPECT_TRUE(std::isnan(fit.residual));
}

TEST(FitSurfacePrimitive, FlatPatchHalfSizeFromTheMedianExtent) {
    LoadedMesh mesh;
    add_grid(mesh, 4, 4, plane_surface({0, 0, 7}, {1, 0, 0}, {0, 1, 0}, 100, 40));
    finish_mesh(mesh);
    const SurfaceFit fit = fit_surface_primitive(3, mesh);
    ASSERT_TRUE(fit.primitive);
    const auto& plane = std::get<FitPlane>(*fit.primitive);
    // The extents are 100, 40 and 0; the middle one is 40, and half of it is 20.
    EXPECT_EQ(plane.half_size, 20.0f);
    EXPECT_FLOAT_EQ(fit.tolerance, 0.05f * 50.0f);  // scale = half of the largest extent 100
    // Corners count once per triangle, repeats included: 16 quads × 2 × 3 = 96.
    EXPECT_EQ(fit.samples, 4u * 4u * 2u * 3u);
}

TEST(FitSurfacePrimitive, TinyRegionHasScaleFloorAndNoHalfSize) {
    LoadedMesh mesh;
    add_grid(mesh, 1, 2, plane_surface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 5e-7f, 5e-7f));
    finish_mesh(mesh);
    const SurfaceFit fit = fit_surface_primitive(0, mesh);
    // Half the extent would be 2.5e-7, so the expected scale is the floor of 0.0005.
    EXPECT_FLOAT_EQ(fit.tolerance, fit_tolerance(0.0005f));
    // Either outcome is accepted, but a primitive must be a plane: std::get throws for another
    // type.
    if (fit.primitive) {
        EXPECT_FALSE(std::get<FitPlane>(*fit.primitive).half_size);
    }
}

TEST(FitSurfacePrimitive, MeshedArcsAndFullCylindersWithNoise) {
    struct Case {
        const char* name;
        float sweep;
        bool is_arc;
    };
    for (const Case c : {Case{"full", 2 * pi, false}, {"half", pi, true}, {"third", 2 * pi / 3, true}}) {
        SCOPED_TRACE(c.name);
        LoadedMesh mesh;
        const float start = 0.4f;
        // The noise is drawn per grid corner, so the full case's first and last columns, which
        // share an angle, do not quite coincide.
        add_grid(mesh, 6, 48, cylinder_surface({3, 4, 5}, {0, 0, 1}, 12.0f, 25.0f, start, c.sweep), 0.005f, 31);
        finish_mesh(mesh);
        const SurfaceFit fit = fit_surface_primitive(40, mesh);
        ASSERT_TRUE(fit.primitive);
        const auto& cylinder = std::get<FitCylinder>(*fit.primitive);
        EXPECT_NEAR(cylinder.radius, 12.0f, 0.1f);  // the corners lie on the surface, the facets inside
        // The fitted axis may point either way along z, hence the absolute value.
        EXPECT_GT(std::fabs(cylinder.axis_dir.z), 0.9999f);
        ASSERT_EQ(std::holds_alternative<CoverageArc>(cylinder.coverage), c.is_arc);
        if (c.is_arc) {
            const auto& arc = std::get<CoverageArc>(cylinder.coverage);
            EXPECT_NEAR(arc.sweep, c.sweep, 0.01f);
            // The arc begins at the patch's first edge, whatever the reference direction.
            const Vec3 first = cylinder_surface({3, 4, 5}, {0, 0, 1}, 12.0f, 25.0f, start, c.sweep)(0.0f, 0.0f) - Vec3{3, 4, 5};
            // atan2 returns −π to π; adding a turn and taking the remainder brings it to 0 to 2π.
            // For example, −1 becomes about 5.28.
            const float first_angle = std::fmod(std::atan2(dot(first, arc.ref_v), dot(first, arc.ref_u)) + 2 * pi, 2 * pi);
            EXPECT_NEAR(arc.start_angle, first_angle, 0.01f);
        }
    }
}

TEST(FitAtRadius, CollectsClosestPointsAndCornersWithinTheRadius) {
    LoadedMesh mesh;
    add_grid(mesh, 10, 10, plane_surface({-50, -50, 0}, {1, 0, 0}, {0, 1, 0}, 100, 100));
    finish_mesh(mesh);
    // The plane lies 5 below the point, just out of reach of 4.9.
    EXPECT_EQ(fit_at_radius({0, 0, 5}, mesh, 4.9f).samples, 0u);
    const SurfaceFit fit = fit_at_radius({1, 1, 0.5f}, mesh, 15.0f);
    ASSERT_TRUE(fit.primitive);
    EXPECT_TRUE(std::holds_alternative<FitPlane>(*fit.primitive));
    // The same answer with and without the tree.
    LoadedMesh without_tree = mesh;
    // This drops only the copy's pointer, so the fit above still used the mesh's own tree.
    without_tree.bvh.reset();
    EXPECT_EQ(fit_at_radius({1, 1, 0.5f}, without_tree, 15.0f), fit);
}

TEST(AngularCoverage, ArcsFullCirclesAndDegenerateInput) {
    const Vec3 o{0, 0, 0};
    const Vec3 z{0, 0, 1};
    std::vector<Vec3> half;
    for (int deg = -90; deg <= 90; deg += 15) {
        const float a = static_cast<float>(deg) * pi / 180.0f;
        // The constant height lies along the axis and does not change the angles.
        half.push_back({std::cos(a), std::sin(a), 0.3f});
    }
    // Angle 0 lies on +Y and π/2 on −X for the axis +Z: the half from −Y over +X to +Y starts at π.
    const ArcCoverage coverage = angular_coverage(half, o, z);
    ASSERT_TRUE(std::holds_alternative<CoverageArc>(coverage));
    const auto& arc = std::get<CoverageArc>(coverage);
    EXPECT_EQ(arc.ref_u, (Vec3{0, 1, 0}));
    EXPECT_EQ(arc.ref_v, (Vec3{-1, 0, 0}));
    EXPECT_NEAR(arc.start_angle, pi, 1e-5f);
    // +X is at 3π/2 and +Y closes the turn at 2π, so the sweep from π is π.
    EXPECT_NEAR(arc.sweep, pi, 1e-5f);

    std::vector<Vec3> twelve;
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * pi / 6.0f;
        twelve.push_back({std::cos(a), std::sin(a), 0});
    }
    // Even 30° steps leave no gap wider than the others, so the points count as a full circle.
    EXPECT_EQ(angular_coverage(twelve, o, z), ArcCoverage{CoverageFull{}});
    // Three points lie on the axis and have no angle, which leaves one direction.
    EXPECT_EQ(angular_coverage({{{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {1, 0, 0}}}, o, z), ArcCoverage{CoverageFull{}});
    // Four points, but only two distinct angles, since height along the axis does not count.
    EXPECT_EQ(angular_coverage({{{1, 0, 0}, {1, 0, 5}, {0, 1, 0}, {0, 1, 2}}}, o, z), ArcCoverage{CoverageFull{}});
    // A zero axis defines no angles, and the answer is again the full circle.
    EXPECT_EQ(angular_coverage(twelve, o, {0, 0, 0}), ArcCoverage{CoverageFull{}});
    // Angles 0, 0.00005 and 0.00012 (about +Y): the middle one merges, two remain.
    std::vector<Vec3> close;
    for (const float a : {0.0f, 0.00005f, 0.00012f}) close.push_back({-std::sin(a), std::cos(a), 0});
    EXPECT_EQ(angular_coverage(close, o, z), ArcCoverage{CoverageFull{}});
}
