#include "bvh/model_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Two triangles (one quad) standing in the plane x = 10, facing -x, plus one in z = 0 facing +z.
LoadedMesh small_mesh() {
    LoadedMesh mesh;
    mesh.triangles = {
        {Vec3{10, -5, -5}, Vec3{10, 5, 5}, Vec3{10, 5, -5}},
        {Vec3{10, -5, -5}, Vec3{10, -5, 5}, Vec3{10, 5, 5}},
        {Vec3{-5, -5, 0}, Vec3{5, -5, 0}, Vec3{5, 5, 0}},
    };
    mesh.face_normals = {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}};
    mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
    return mesh;
}

void expect_vec_near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(MeshRayQuery, HitPointNormalAndDistanceAlongUnitDirection) {
    const LoadedMesh mesh = small_mesh();
    const auto hit = mesh_ray_query({0, 1, 2}, {4, 0, 0}, mesh);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->t, 10.0f);
    expect_vec_near(hit->point, {10, 1, 2});
    EXPECT_EQ(hit->normal, (Vec3{-1, 0, 0}));  // an STL-like mesh: the face normal
    // An eye behind the surface turns the normal towards it.
    EXPECT_EQ(mesh_ray_query({0, 1, 2}, {1, 0, 0}, mesh, Vec3{20, 0, 0})->normal, (Vec3{1, 0, 0}));
    EXPECT_EQ(mesh_ray_query({0, 1, 2}, {1, 0, 0}, mesh, Vec3{-20, 0, 0})->normal, (Vec3{-1, 0, 0}));
}

TEST(MeshRayQuery, NoHitForZeroDirectionMissOrEmptyMesh) {
    const LoadedMesh mesh = small_mesh();
    EXPECT_FALSE(mesh_ray_query({0, 1, 2}, {0, 0, 0}, mesh));
    EXPECT_FALSE(mesh_ray_query({0, 1, 2}, {-1, 0, 0}, mesh));
    EXPECT_FALSE(mesh_ray_query({0, 1, 2}, {1, 0, 0}, LoadedMesh{}));
}

TEST(MeshRayQuery, StaleOrMissingTreeGivesTheSameHitsByBruteForce) {
    const LoadedMesh mesh = small_mesh();
    LoadedMesh stale = mesh;
    stale.bvh = std::make_shared<const TriangleBvh>(build_bvh(std::span(mesh.triangles).first(1)));
    LoadedMesh missing = mesh;
    missing.bvh.reset();
    const Vec3 origins[] = {{0, 0, 0}, {0, 5, 5}, {0, -5, -5}, {1, 1, 10}, {0, 0, 3}};
    const Vec3 directions[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {1, 0, -0.1f}};
    for (std::size_t i = 0; i < std::size(origins); ++i) {
        SCOPED_TRACE(i);
        const auto expected = mesh_ray_query(origins[i], directions[i], mesh);
        ASSERT_TRUE(expected);
        EXPECT_EQ(mesh_ray_query(origins[i], directions[i], stale), expected);
        EXPECT_EQ(mesh_ray_query(origins[i], directions[i], missing), expected);
    }
    // Through the shared diagonal: the lower triangle number in every way.
    EXPECT_EQ(mesh_ray_query({0, 0, 0}, {1, 0, 0}, missing)->triangle, 0u);
}

TEST(SurfaceNormalAt, AnalyticFaceNormalsBySurfaceKind) {
    LoadedMesh mesh;
    // One triangle per face; the face normal of every triangle is +z.
    const Triangle tri{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};
    mesh.triangles.assign(6, tri);
    mesh.face_normals.assign(6, Vec3{0, 0, 1});
    mesh.tri_face = {0, 1, 2, 3, 4, 5};
    mesh.faces = {
        FaceInfo{.kind = FaceKind::Cylinder, .origin = {0, 0, -10}, .axis = {0, 2, 0}, .radius = 10},
        FaceInfo{.kind = FaceKind::Sphere, .origin = {3, 4, -12}, .radius = 13},
        FaceInfo{.kind = FaceKind::Plane, .origin = {0, 0, 0}, .axis = {0, 0, -1}},
        FaceInfo{.kind = FaceKind::Cone, .origin = {0, 0, -10}, .axis = {1, 0, 0}, .radius = 3},
        FaceInfo{.kind = FaceKind::Torus, .origin = {0, 0, -10}, .axis = {1, 0, 0}, .radius = 3},
        FaceInfo{.kind = FaceKind::Sphere, .origin = {0.2f, 0.2f, 0}, .radius = 1},
    };
    const Vec3 p{0.2f, 0.2f, 0};
    struct Case { std::uint64_t triangle; Vec3 expected; };
    const Case cases[] = {
        {0, normalized_or_zero({0.2f, 0, 10})},   // radial from the axis, on the face normal's side
        {1, normalized_or_zero({-2.8f, -3.8f, 12})},
        {2, {0, 0, 1}},                           // plane axis turned to the face normal's side
        {3, {0, 0, 1}},                           // cones keep the flat normal
        {4, {0, 0, 1}},                           // tori too
        {5, {0, 0, 1}},                           // a point at the sphere's centre keeps the face normal
        {9, {0, 0, 1}},                           // beyond the normal list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triangle);
        expect_vec_near(surface_normal_at(mesh, c.triangle, p), c.expected);
    }
    // An eye below the cylinder surface turns the radial normal round.
    mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
    const auto hit = mesh_ray_query({0.2f, 0.2f, -5}, {0, 0, 1}, mesh, Vec3{0.2f, 0.2f, -5});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangle, 0u);
    expect_vec_near(hit->normal, -normalized_or_zero({0.2f, 0, 10}));
}
