#include "occt_ffi/mesh_from_occt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Two triangles sharing the edge (0,0,0)–(0,1,0): one in z = 0, the other turned up about that
// edge by `angle_deg` (0° = flat continuation).
OcctMeshData hinge(float angle_deg) {
    const float a = angle_deg * std::numbers::pi_v<float> / 180.0f;
    OcctMeshData data;
    data.positions = {0, 0, 0, 0, 1, 0, 1, 0, 0, -std::cos(a), 0.5f, std::sin(a)};
    data.indices = {0, 2, 1, 0, 1, 3};
    data.tri_face = {0, 1};
    data.faces.resize(2);
    return data;
}

}  // namespace

TEST(MeshFromOcct, EmptyRecordFailsAndLeftoverIndicesAreIgnored) {
    EXPECT_EQ(mesh_from_occt(OcctMeshData{}).error(), "Modelde üçgen yok: dosyadaki yüzeylerden üçgen ağı oluşturulamadı.");
    OcctMeshData data = hinge(0);
    data.indices = {0, 2, 1, 3};
    data.tri_face = {0};
    const Result<LoadedMesh> mesh = mesh_from_occt(data);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->triangles.size(), 1u);
    EXPECT_EQ(mesh->face_normals[0], (Vec3{0, 0, 1}));
    EXPECT_FALSE(mesh->bvh);
}

TEST(MeshFromOcct, FaceDataIsKeptOnlyWhenItMatches) {
    OcctMeshData data = hinge(0);
    data.faces[1].kind = 9;
    const Result<LoadedMesh> mesh = mesh_from_occt(data);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->faces[1].kind, FaceKind::Other);
    EXPECT_EQ(mesh->tri_face, (std::vector<std::uint32_t>{0, 1}));

    data.tri_face = {0};
    const Result<LoadedMesh> short_faces = mesh_from_occt(data);
    ASSERT_TRUE(short_faces);
    EXPECT_TRUE(short_faces->tri_face.empty());
    EXPECT_TRUE(short_faces->faces.empty());
    EXPECT_EQ(short_faces->triangles.size(), 2u);
    EXPECT_EQ(short_faces->vertex_normals.size(), 2u);
}

TEST(MeshFromOcct, CornersAreSmoothedOnlyAcrossGentleEdges) {
    struct Case { float angle_deg; bool smoothed; };
    const Case cases[] = {{30.0f, true}, {39.0f, true}, {41.0f, false}, {90.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle_deg);
        const Result<LoadedMesh> mesh = mesh_from_occt(hinge(c.angle_deg));
        ASSERT_TRUE(mesh);
        const Vec3 n0 = mesh->face_normals[0];
        const Vec3 n1 = mesh->face_normals[1];
        const Vec3 expected = c.smoothed ? normalized_or_zero(n0 + n1) : n0;
        // Corners 1 and 3 of the first triangle lie on the shared edge, corner 2 does not.
        for (int corner : {0, 2}) {
            EXPECT_NEAR(mesh->vertex_normals[0][corner].x, expected.x, 1e-6f);
            EXPECT_NEAR(mesh->vertex_normals[0][corner].z, expected.z, 1e-6f);
        }
        EXPECT_EQ(mesh->vertex_normals[0][1], n0);
    }
}

TEST(MeshFromOcct, PositionsMeetAtMicrometres) {
    // The second triangle's shared corners are moved by less than half a micrometre: still shared.
    OcctMeshData data = hinge(20);
    data.positions.insert(data.positions.end(), {0.0004f, 0, 0, 0.0004f, 1, 0});
    data.indices = {0, 2, 1, 4, 5, 3};
    const Result<LoadedMesh> near = mesh_from_occt(data);
    ASSERT_TRUE(near);
    EXPECT_NE(near->vertex_normals[1][0], near->face_normals[1]);
    // 0.0006 rounds to the next micrometre: no longer shared.
    data.positions[12] = 0.0006f;
    const Result<LoadedMesh> apart = mesh_from_occt(data);
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart->vertex_normals[1][0], apart->face_normals[1]);
}

TEST(MeshFromOcct, ZeroAreaTrianglesTakeNoPartInSmoothing) {
    OcctMeshData data = hinge(90);
    // A sliver with all corners on the shared edge: its stand-in normal (0, 0, 1) must not tilt the
    // upright triangle's corners, nor the flat one's.
    data.positions.insert(data.positions.end(), {0, 0.5f, 0});
    data.indices.insert(data.indices.end(), {0, 1, 4});
    data.tri_face.push_back(0);
    const Result<LoadedMesh> mesh = mesh_from_occt(data);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->face_normals[2], (Vec3{0, 0, 1}));
    EXPECT_EQ(mesh->vertex_normals[0][0], mesh->face_normals[0]);
    EXPECT_EQ(mesh->vertex_normals[1][0], mesh->face_normals[1]);
    EXPECT_EQ(mesh->aabb_min, (Vec3{0, 0, 0}));
}
