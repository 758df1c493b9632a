#include "plan_ops/surface_seat.h"

#include "bvh/model_queries.h"
#include "loader/loaded_mesh.h"

#include <algorithm>
#include <cmath>

std::optional<SurfaceSeat> seat_on_surface(const LoadedMesh& mesh, Vec3 point, Vec3 outward, float reach) {
    // Started just outside, so a point lying exactly on the surface still finds it.
    const float lift = std::min(reach, std::max(0.001f * model_largest_extent(mesh), 0.01f));
    const std::optional<MeshHit> below = mesh_ray_query(point + outward * lift, -outward, mesh);
    const std::optional<MeshHit> above = mesh_ray_query(point, outward, mesh);
    std::optional<MeshHit> best;
    float best_distance = reach;
    if (below && std::fabs(below->t - lift) <= best_distance) {
        best = below;
        best_distance = std::fabs(below->t - lift);
    }
    if (above && above->t < best_distance) best = above;
    if (!best) return std::nullopt;
    // The probe comes from the outward side, whatever way the facet is wound.
    const Vec3 normal = dot(best->normal, outward) < 0.0f ? -best->normal : best->normal;
    return SurfaceSeat{best->point, normal};
}
