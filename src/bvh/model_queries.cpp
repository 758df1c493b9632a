/*
 * Finds the nearest triangle through the tree when its triangle count matches the mesh, otherwise
 * by a linear scan, then derives the normal at the hit point. Sphere, cylinder and plane faces
 * supply an analytic normal; the remaining cases fall back to the triangle's stored one.
 */
#include "bvh/model_queries.h"

#include <limits>

namespace {

std::optional<BvhRayHit> brute_force_ray_cast(const std::vector<Triangle>& triangles, Vec3 origin, Vec3 direction) {
    std::optional<BvhRayHit> best;
    float best_t = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& tri = triangles[i];
        const std::optional<float> t = intersect_ray_triangle(origin, direction, tri[0], tri[1], tri[2]);
        // Strict comparison keeps the lowest index on ties: triangles 3 and 7 both at t = 2 report
        // 3.
        if (t && *t < best_t) {
            best_t = *t;
            best = BvhRayHit{*t, static_cast<std::uint32_t>(i)};
        }
    }
    return best;
}

}  // namespace

bool has_matching_bvh(const LoadedMesh& mesh) { return mesh.bvh && mesh.bvh->tri_count == mesh.triangles.size(); }

std::optional<MeshHit> mesh_ray_query(Vec3 origin, Vec3 direction, const LoadedMesh& mesh, std::optional<Vec3> eye) {
    // Unit length makes t a distance; a zero direction turns into NaN here (0 · infinity).
    const Vec3 d = direction * (1.0f / std::sqrt(dot(direction, direction)));
    const std::optional<BvhRayHit> hit = has_matching_bvh(mesh) ? bvh_ray_cast(*mesh.bvh, mesh.triangles, origin, d)
                                                                : brute_force_ray_cast(mesh.triangles, origin, d);
    if (!hit) {
        return std::nullopt;
    }
    const Vec3 point = origin + d * hit->t;
    Vec3 normal = surface_normal_at(mesh, hit->triangle, point);
    if (eye && dot(*eye - point, normal) < 0.0f) {
        normal = -normal;
    }
    return MeshHit{hit->triangle, point, normal, hit->t};
}

Vec3 surface_normal_at(const LoadedMesh& mesh, std::uint64_t triangle, Vec3 point) {
    const Vec3 face_normal = triangle < mesh.face_normals.size() ? mesh.face_normals[triangle] : Vec3{0.0f, 0.0f, 1.0f};
    if (triangle >= mesh.tri_face.size() || mesh.tri_face[triangle] >= mesh.faces.size()) {
        return face_normal;
    }
    const FaceInfo& face = mesh.faces[mesh.tri_face[triangle]];
    Vec3 analytic{};
    switch (face.kind) {
    case FaceKind::Sphere:
        analytic = point - face.origin;
        break;
    case FaceKind::Cylinder: {
        const Vec3 axis = normalized_or_zero(face.axis);
        const Vec3 w = point - face.origin;
        // Removing the part along the axis leaves the radial one, which holds only for a unit
        // axis: w (3, 4, 5) about (0, 0, 1) gives (3, 4, 0), later (0.6, 0.8, 0).
        analytic = w - axis * dot(w, axis);
        break;
    }
    case FaceKind::Plane:
        analytic = face.axis;
        break;
    case FaceKind::Other:
    case FaceKind::Cone:
    case FaceKind::Torus:
        return face_normal;  // cones and tori keep the flat normal
    }
    analytic = normalized_or_zero(analytic);
    // No direction remains, for instance at a sphere's centre or on a cylinder's axis.
    if (analytic == Vec3{}) {
        return face_normal;
    }
    // The radial vector points outwards, so it is reversed where the triangle faces inwards, as in
    // a bore.
    return dot(analytic, face_normal) < 0.0f ? -analytic : analytic;
}
