#include "plan_ops/similar_holes.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/plan_lookup.h"
#include "app/snapshots.h"
#include "results/feature_evaluation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

const CircleFeature* find_circle(const AppStateRes& state, std::uint64_t id) {
    const auto found = std::find_if(state.circles.begin(), state.circles.end(), [&](const CircleFeature& c) { return c.id == id; });
    return found == state.circles.end() ? nullptr : &*found;
}

// The face's first triangle: from the load-time index, or looked up when the mesh was never indexed.
std::optional<std::uint32_t> first_triangle(const LoadedMesh& mesh, std::uint32_t face) {
    if (mesh.face_first_triangle.size() == mesh.faces.size()) {
        const std::uint32_t t = mesh.face_first_triangle[face];
        return t == kNoTriangle ? std::nullopt : std::optional<std::uint32_t>(t);
    }
    const auto found = std::find(mesh.tri_face.begin(), mesh.tri_face.end(), face);
    if (found == mesh.tri_face.end()) return std::nullopt;
    return static_cast<std::uint32_t>(found - mesh.tri_face.begin());
}

float off_axis(Vec3 v, Vec3 unit_axis) { return length(v - unit_axis * dot(v, unit_axis)); }

}  // namespace

std::vector<SimilarAxis> find_similar_cad_holes(const AppStateRes& state, std::uint64_t circle_id) {
    const CircleFeature* circle = find_circle(state, circle_id);
    if (circle == nullptr || !state.mesh) return {};
    const LoadedMesh& mesh = *state.mesh;
    if (mesh.faces.empty() || mesh.tri_face.size() != mesh.triangles.size()) return {};
    const float radius = 0.5f * ring_nominal_diameter(*circle);
    const float radius_tolerance = std::max(0.001f * radius, 0.005f);
    const float axis_tolerance = std::max(0.01f * radius, radius_tolerance);
    const Vec3 n = normalized_or_zero(to_vec3(circle->normal));
    const Vec3 centre = to_vec3(circle->center);
    std::vector<SimilarAxis> found;
    for (std::uint32_t i = 0; i < mesh.faces.size(); ++i) {
        const FaceInfo& face = mesh.faces[i];
        if (face.kind != FaceKind::Cylinder || !(std::fabs(face.radius - radius) <= radius_tolerance)) continue;
        const Vec3 u = normalized_or_zero(face.axis);
        if (!(std::fabs(dot(n, u)) >= 0.999f)) continue;
        const std::optional<std::uint32_t> t = first_triangle(mesh, i);
        if (!t || *t >= mesh.face_normals.size()) continue;
        const Triangle& triangle = mesh.triangles[*t];
        const Vec3 centroid = (triangle[0] + triangle[1] + triangle[2]) * (1.0f / 3.0f);
        const Vec3 e = centroid - face.origin;
        const bool hole_wall = dot(e - u * dot(e, u), mesh.face_normals[*t]) < 0.0f;
        if (hole_wall != circle->is_inner) continue;
        const Vec3 v = centre - face.origin;
        const float h = dot(v, u);
        if (off_axis(v, u) < axis_tolerance) continue;
        const bool known = std::any_of(found.begin(), found.end(), [&](const SimilarAxis& a) {
            return off_axis(face.origin - a.point, a.direction) < axis_tolerance;
        });
        if (!known) found.push_back({face.origin + u * h, u});
    }
    return found;
}

std::size_t apply_to_similar_holes(AppStateRes& state, std::uint64_t circle_id, const RingGenerator& generate_ring) {
    const CircleFeature* found = find_circle(state, circle_id);
    if (found == nullptr || !generate_ring) return 0;
    const CircleFeature circle = *found;
    const std::vector<SimilarAxis> matches = find_similar_cad_holes(state, circle_id);
    if (matches.empty()) return 0;
    // The step is taken before the branch is switched, so undoing it also brings the active branch
    // back. It is recorded only once a ring was made: a click that makes none leaves both stacks
    // exactly as they were (a redo the user still has stays possible).
    SavedProject before = capture_snapshot(state);
    const std::optional<std::uint64_t> active = state.active_group;
    const auto owned = std::find_if(state.points.begin(), state.points.end(),
                                    [&](const ProbePoint& p) { return p.feature_id == circle.id; });
    if (owned != state.points.end() && owned->branch_id) state.active_group = owned->branch_id;
    const RingSettings settings{circle.custom_angles, circle.angle_step, circle.depth_from_edge, circle.allowance, true};
    const float nominal_radius = 0.5f * ring_nominal_diameter(circle);
    std::size_t created = 0;
    for (const SimilarAxis& axis : matches) {
        const RingOutcome outcome = generate_ring(state, axis.point, nominal_radius, axis.direction, circle.is_inner,
                                                  circle.point_count, circle.start_angle, settings, false);
        if (outcome.created) ++created;
    }
    state.active_group = active;
    if (created == 0) {
        restore_snapshot(std::move(before), state);
        return 0;
    }
    push_undo_snapshot(state, std::move(before));
    log_message(state,
                circle.is_inner ? fmt::format("{}: ölçüm {} benzer deliğe uygulandı.", circle.name, created)
                                : fmt::format("{}: ölçüm {} benzer pime uygulandı.", circle.name, created),
                LogLevel::Success);
    return created;
}
