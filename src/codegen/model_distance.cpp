/*
 * Measures how far a point lies from the mesh, and uses that distance to tell whether raising the
 * ball by its radius changes what a side touch meets. The CAD face kind answers first where it
 * can; otherwise two distances are compared.
 */
#include "codegen/model_distance.h"

#include "bvh/model_queries.h"
#include "bvh/triangle_bvh.h"
#include "bvh/triangle_geometry.h"
#include "codegen/touch_block.h"
#include "picking/pick_geometry.h"
#include "plan/plan_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

float distance_to_model(const LoadedMesh& mesh, Vec3 point, float reach) {
    if (has_matching_bvh(mesh)) {
        const std::optional<BvhClosestPoint> nearest = bvh_closest_point(*mesh.bvh, mesh.triangles, point, reach);
        return nearest ? nearest->distance : std::numeric_limits<float>::infinity();
    }
    float best = std::numeric_limits<float>::infinity();
    for (const Triangle& t : mesh.triangles) best = std::min(best, length(closest_point_on_triangle(point, t[0], t[1], t[2]) - point));
    return best;
}

bool side_face_bends_in_z(const LoadedMesh& mesh, const ProbePoint& point, float ball_radius) {
    const Vec3 n = normalized_or_zero(to_vec3(point.normal));
    // The negated comparison also turns away a NaN radius.
    if (!is_side_normal(n) || point.hole_ring || !(ball_radius > 0.0f) || !std::isfinite(ball_radius)) return false;
    const Vec3 pos = to_vec3(point.pos);
    // The index test keeps a mesh without face records out of this block.
    if (const std::optional<std::uint32_t> face = nearest_face(mesh, pos); face && *face < mesh.faces.size()) {
        const FaceInfo& info = mesh.faces[*face];
        const Vec3 axis = normalized_or_zero(info.axis);
        switch (info.kind) {
        case FaceKind::Cylinder:
            if (std::fabs(axis.z) < 1.0f - axis_aligned_normal) return true;
            break;  // straight along Z, but it may end within the ball's height above the point
        case FaceKind::Sphere:
        case FaceKind::Torus: return true;
        case FaceKind::Plane:  // flat, but it too may end there
        case FaceKind::Cone:
        case FaceKind::Other: break;
        }
    }
    // Within this the level ball reads what the aimed one reads.
    constexpr float same_reading = 0.0005f;
    const Vec3 on_normal = pos + n * ball_radius;
    const Vec3 raised = on_normal + Vec3{0.0f, 0.0f, ball_radius};
    const float reach = 3.0f * ball_radius;
    const float aimed = distance_to_model(mesh, on_normal, reach);
    const float level = distance_to_model(mesh, raised, reach);
    // Take radius 3 on an upright wall. If the wall continues upward, both distances are 3 and the
    // result is false. If it ends at the point, the raised centre is about 4.243 from the edge,
    // and the result is true. An infinite level distance also counts as a change.
    return std::isfinite(aimed) && aimed > ball_radius - contact_slack && !(std::fabs(level - aimed) <= same_reading);
}
