// The loaded model: triangles in millimetres, their normals, the CAD face of each triangle and the
// spatial index. Never changed after loading; copies share one immutable TriangleBvh.
#pragma once
#include "basics/vec3.h"
#include "bvh/triangle_bvh.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// --- CAD faces

// Surface type of a CAD face; the codes are the ones stored and exchanged with the import layer.
enum class FaceKind : std::uint8_t { Other = 0, Plane = 1, Cylinder = 2, Sphere = 3, Cone = 4, Torus = 5 };

// Analytic description of one meshed CAD face, in model coordinates (mm). Plane: location and
// normal (turned round for a reversed face). Cylinder, cone, torus: origin and main axis of the
// surface. Sphere: centre, axis (0, 0, 1). Radius: cylinder/sphere radius, cone reference radius,
// torus major radius. The u/v bounds are in the surface's own parameters, 0 when unknown.
struct FaceInfo {
    FaceKind kind = FaceKind::Other;
    Vec3 origin{};
    Vec3 axis{0.0f, 0.0f, 1.0f};
    float radius = 0.0f;
    float u_min = 0.0f, u_max = 0.0f, v_min = 0.0f, v_max = 0.0f;
    bool operator==(const FaceInfo&) const = default;
};

// --- The model

// A CAD model that reached the mesh with fewer faces than its file describes: the count of the
// file's own face records (damaged ones included) and of the faces that gave triangles.
struct MissingFaces {
    std::uint32_t in_file = 0;
    std::uint32_t loaded = 0;
    bool operator==(const MissingFaces&) const = default;
};

struct LoadedMesh {
    std::vector<Triangle> triangles;                  // corner order gives the winding
    std::vector<Vec3> face_normals;                   // one unit normal per triangle
    std::vector<std::array<Vec3, 3>> vertex_normals;  // crease-smoothed corners; empty for STL
    std::vector<std::uint32_t> tri_face;              // index into faces per triangle, or empty
    std::vector<FaceInfo> faces;                      // empty whenever tri_face is empty
    std::shared_ptr<const TriangleBvh> bvh;           // shared, immutable; built by load_model
    Vec3 aabb_min{};                                  // (0, 0, 0) for a mesh without triangles
    Vec3 aabb_max{};
    // Per CAD face, its first triangle (kNoTriangle when it has none); filled by index_cad_faces, so
    // per-frame questions about faces need not scan the triangles. Empty when never indexed.
    std::vector<std::uint32_t> face_first_triangle;
    // Set for a model that lacks faces of its file: picks, the collision check and the simulation
    // cannot see them, so whatever uses the model says so.
    std::optional<MissingFaces> missing_faces;
};

inline constexpr std::uint32_t kNoTriangle = UINT32_MAX;

// Fills face_first_triangle from tri_face (left empty for a mesh without CAD faces).
void index_cad_faces(LoadedMesh& mesh);

// Smallest and largest corner over all triangles, a NaN never replacing a number; both (0, 0, 0)
// when there are no triangles.
struct Aabb {
    Vec3 min{};
    Vec3 max{};
    bool operator==(const Aabb&) const = default;
};
[[nodiscard]] Aabb triangles_bounding_box(const std::vector<Triangle>& triangles);
// The largest of the box's three sizes; a NaN size is skipped when comparing.
[[nodiscard]] float model_largest_extent(const LoadedMesh& mesh);
