/*
 * Checks the signed distances from scan points to a flat two-triangle plate, and the check that
 * tells whether stored distances belong to the loaded model. Both tests start from plate(), whose
 * triangles, normals, bounds and tree have to agree; a test that moves the triangles must update
 * the bounds and the tree as well.
 */
#include "pointcloud/point_cloud.h"

#include "bvh/triangle_bvh.h"

#include <gtest/gtest.h>

namespace {

// A 100 × 100 mm square in z = 0 facing +z, plus a far sliver that sets the largest side to 100.
LoadedMesh plate() {
    LoadedMesh mesh;
    // Both triangles run counterclockwise seen from +z, which agrees with the normals set below,
    // so points above the plate get positive distances.
    mesh.triangles = {{Vec3{0, 0, 0}, Vec3{100, 0, 0}, Vec3{100, 100, 0}}, {Vec3{0, 0, 0}, Vec3{100, 100, 0}, Vec3{0, 100, 0}}};
    mesh.face_normals = {{0, 0, 1}, {0, 0, 1}};
    mesh.aabb_max = {100, 100, 0};
    mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
    return mesh;
}

}  // namespace

TEST(ScanDeviations, SignedDistanceWithinTheSearchLimitWithOrWithoutTree) {
    const LoadedMesh with_tree = plate();
    LoadedMesh stale = with_tree;
    // This tree covers one of the two triangles, so it no longer fits the mesh; the distances must
    // come out the same regardless.
    stale.bvh = std::make_shared<const TriangleBvh>(build_bvh(std::span(with_tree.triangles).first(1)));
    // The search limit for this plate lies between 9.99 and 12. The last point is in the plane but
    // 50 mm past the edge x = 100, so it has no distance either.
    const std::vector<Vec3> points{{50, 20, 0.3f}, {50, 20, -0.3f}, {50, 20, 7}, {50, 20, -9.99f}, {50, 20, 12}, {150, 50, 0}};
    const std::vector<std::optional<float>> expected{0.3f, -0.3f, 7.0f, -9.99f, std::nullopt, std::nullopt};
    for (const LoadedMesh* mesh : std::initializer_list<const LoadedMesh*>{&with_tree, &stale}) {
        const std::vector<std::optional<float>> deviations = scan_deviations(points, *mesh);
        ASSERT_EQ(deviations.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(deviations[i].has_value(), expected[i].has_value());
            if (expected[i]) {
                EXPECT_NEAR(*deviations[i], *expected[i], 1e-5f);
            }
        }
    }
    EXPECT_FALSE(scan_deviations(points, LoadedMesh{})[0]);
}

TEST(ScanDeviations, AreMarkedStaleWhenAnotherModelIsLoaded) {
    const LoadedMesh first = plate();
    PointCloud cloud;
    cloud.points = {{50, 20, 1}};
    refresh_scan_deviations(cloud, first);
    EXPECT_TRUE(deviations_are_current(cloud, first));
    EXPECT_FLOAT_EQ(*cloud.deviations[0], 1.0f);
    LoadedMesh second = plate();
    // The raised plate keeps its triangle count and outline, so the change must be noticed from
    // less than that. The point at z = 1 then lies 0.5 above it.
    for (Triangle& t : second.triangles) for (Vec3& c : t) c.z = 0.5f;
    second.aabb_min.z = second.aabb_max.z = 0.5f;
    second.bvh = std::make_shared<const TriangleBvh>(build_bvh(second.triangles));
    EXPECT_FALSE(deviations_are_current(cloud, second));
    refresh_scan_deviations(cloud, second);
    EXPECT_TRUE(deviations_are_current(cloud, second));
    EXPECT_FLOAT_EQ(*cloud.deviations[0], 0.5f);
}
