// Questions the program asks of the loaded model: where a ray meets it and with which surface
// normal. Pure functions of the mesh; safe to call from several threads at once.
#pragma once
#include "basics/vec3.h"
#include "bvh/triangle_geometry.h"
#include "loader/loaded_mesh.h"

#include <cstdint>
#include <optional>

struct MeshHit {
    std::uint64_t triangle = 0;  // index into LoadedMesh::triangles
    Vec3 point{};                // origin + t · (unit direction), mm
    Vec3 normal{};               // unit surface normal, turned towards the eye when one was given
    float t = 0.0f;              // distance from the origin along the unit direction, mm
    bool operator==(const MeshHit&) const = default;
};

// Nearest hit of the ray (the direction need not be unit; a zero one hits nothing). Uses the tree
// when it was built for this triangle count, otherwise tests every triangle with the same rule:
// both give the same hit (smallest t, lowest triangle number among equal t).
[[nodiscard]] std::optional<MeshHit> mesh_ray_query(Vec3 origin, Vec3 direction, const LoadedMesh& mesh,
                                                    std::optional<Vec3> eye = std::nullopt);

// Unit normal at `point` of triangle `triangle`: the analytic normal of its CAD plane, cylinder or
// sphere face, turned to the side of the triangle's face normal; otherwise the face normal itself,
// (0, 0, 1) for a triangle number beyond the normal list.
[[nodiscard]] Vec3 surface_normal_at(const LoadedMesh& mesh, std::uint64_t triangle, Vec3 point);

// True when the mesh carries a tree built for exactly its triangles.
[[nodiscard]] bool has_matching_bvh(const LoadedMesh& mesh);
