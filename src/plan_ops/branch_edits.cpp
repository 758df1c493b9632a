#include "plan_ops/branch_edits.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "bvh/model_queries.h"
#include "picking/cursor_rays.h"
#include "plan/new_points.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"
#include "plan_ops/plan_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Seat {
    Vec3 position;
    Vec3 normal;
};

// Where the point meets its own face at height z, searched from the side it is probed from: the
// search ray starts at most half the free way in front of the point (so never beyond an opposite
// wall, as in a narrow slot or hole) and at most `reach` out, looks back along the unit normal and
// must meet a face that looks at it, turned no more than 60° from the point's normal, less than
// `reach` from z in height. The normal is the face's own, on the point's side.
std::optional<Seat> seat_on_model(const LoadedMesh& mesh, Vec3 original, Vec3 provisional, Vec3 unit_normal,
                                  float reach, float z) {
    if (unit_normal == Vec3{}) return std::nullopt;
    // Started a little off the face, so that the ray never meets the face it starts on.
    constexpr float off_face = 0.01f;
    float lift = reach;
    for (const Vec3 from : {original, provisional}) {
        const std::optional<MeshHit> ahead = mesh_ray_query(from + unit_normal * off_face, unit_normal, mesh);
        if (ahead) lift = std::min(lift, 0.5f * (ahead->t + off_face));
    }
    if (!(lift > 0.0f)) return std::nullopt;
    const Vec3 outside = provisional + unit_normal * lift;
    const std::optional<MeshHit> hit = front_face_ray_query(outside, -unit_normal, mesh);
    if (!hit || !(std::fabs(hit->point.z - z) < reach)) return std::nullopt;
    Vec3 normal = normalized_or_zero(hit->normal);
    if (dot(normal, unit_normal) < 0.0f) normal = -normal;
    if (!(dot(normal, unit_normal) >= 0.5f)) return std::nullopt;
    return Seat{hit->point, normal};
}

// The wall a hole or pin point is touched on: the feature's axis and radius, and whether it is a hole.
struct Wall {
    Vec3 axis_point;
    Vec3 axis_dir;  // unit
    float radius = 0.0f;
    bool hole = false;
};

std::optional<Wall> wall_of(const AppStateRes& state, const ProbePoint& point) {
    if (!point.feature_id) return std::nullopt;
    const std::uint64_t id = *point.feature_id;
    for (const CircleFeature& c : state.circles) {
        // A ring on a tilted frame lies across the measuring axis; its wall runs along the hole's own axis.
        if (c.id == id) return Wall{to_vec3(c.center), normalized_or_zero(to_vec3(c.hole_axis.value_or(c.normal))), c.radius, c.is_inner};
    }
    for (const CylinderFeature& c : state.cylinders) {
        if (c.id == id) return Wall{to_vec3(c.axis_point), normalized_or_zero(to_vec3(c.axis_dir)), c.radius, c.is_inner};
    }
    return std::nullopt;
}

// A wall point moved to height z along its own wall: it slides parallel to the axis, so it keeps
// its side of the hole or pin. With a model the wall is looked for at that height along the same
// radial line (from the axis outwards for a hole, from outside inwards for a pin) and must lie near
// the feature's radius; the normal then points away from the material (towards the axis in a hole,
// away from it on a pin). Nothing when the axis has no height to slide along or the wall is not there.
struct WallSeat {
    Seat seat;
    Vec3 axis_at_z;
};
std::optional<WallSeat> seat_on_wall(const LoadedMesh* mesh, const ProbePoint& point, const Wall& wall, float z) {
    const Vec3 a = wall.axis_dir;
    if (!(std::fabs(a.z) > 1e-3f) || !(wall.radius > 0.0f)) return std::nullopt;
    const Vec3 pos = to_vec3(point.pos);
    const Vec3 axis_at_z = wall.axis_point + a * ((z - wall.axis_point.z) / a.z);
    const Vec3 moved = pos + a * ((z - pos.z) / a.z);
    const Vec3 off = moved - axis_at_z;
    const Vec3 out = normalized_or_zero(off - a * dot(off, a));
    if (out == Vec3{}) return std::nullopt;
    const Vec3 away_from_material = wall.hole ? -out : out;
    if (!mesh) return WallSeat{{moved, away_from_material}, axis_at_z};
    const float search = wall.radius + std::max(2.0f, 0.5f * wall.radius);
    const Vec3 start = wall.hole ? axis_at_z : axis_at_z + out * search;
    const Vec3 direction = wall.hole ? out : -out;
    const std::optional<MeshHit> hit = mesh_ray_query(start, direction, *mesh, start);
    if (!hit) return std::nullopt;
    const Vec3 radial = hit->point - axis_at_z;
    const float distance = length(radial - a * dot(radial, a));
    if (!(std::fabs(distance - wall.radius) <= std::max(0.5f, 0.25f * wall.radius))) return std::nullopt;
    Vec3 normal = normalized_or_zero(hit->normal);
    if (dot(normal, away_from_material) < 0.0f) normal = -normal;
    return WallSeat{{hit->point, normal}, axis_at_z};
}

// "#3, #7": the points by their numbers in the plan.
std::string number_list(const AppStateRes& state, const std::vector<std::uint64_t>& ids) {
    const PointNumbers numbers = plan_point_numbers(state);
    std::string text;
    for (std::uint64_t id : ids) text += fmt::format("{}#{}", text.empty() ? "" : ", ", point_number_label(numbers, id));
    return text;
}

}  // namespace

bool set_branch_common_z(AppStateRes& state, std::uint64_t branch_id, float z) {
    const std::vector<std::size_t> indices = branch_point_indices(state.points, branch_id);
    if (indices.empty()) return false;
    if (!std::isfinite(z)) {
        log_message(state, "✗ Ortak Z bir sayı olmalı; noktalar taşınmadı.", LogLevel::Error);
        return false;
    }
    push_undo(state);
    const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
    const float reach = mesh ? 0.2f * std::max(1.0f, std::max({mesh->aabb_max.x - mesh->aabb_min.x,
                                                                mesh->aabb_max.y - mesh->aabb_min.y,
                                                                mesh->aabb_max.z - mesh->aabb_min.z}))
                             : 0.0f;
    std::vector<std::uint64_t> left;
    std::map<std::uint64_t, Vec3> ring_centres;  // by circle id: where its moved points' axis now is
    for (std::size_t i : indices) {
        ProbePoint& point = state.points[i];
        if (const std::optional<Wall> wall = wall_of(state, point)) {
            const std::optional<WallSeat> found = seat_on_wall(mesh, point, *wall, z);
            if (!found) {
                left.push_back(point.id);
                continue;
            }
            point.pos = to_xyz(found->seat.position);
            point.normal = to_xyz(found->seat.normal);
            if (point.ring_center) point.ring_center = Float3{found->axis_at_z.x, found->axis_at_z.y, found->axis_at_z.z};
            // Every wall point moves its ring, hole or pin: a pin's points carry no ring centre.
            ring_centres[*point.feature_id] = found->axis_at_z;
            point.approach_pos.reset();
            point.retreat_pos.reset();
            continue;
        }
        const Vec3 unit_normal = normalized_or_zero(to_vec3(point.normal));
        Seat seat{{point.pos.x, point.pos.y, z}, unit_normal};
        if (mesh) {
            const std::optional<Seat> found = seat_on_model(*mesh, to_vec3(point.pos), seat.position, unit_normal, reach, z);
            if (!found) {
                left.push_back(point.id);
                continue;
            }
            seat = *found;
        }
        point.pos = to_xyz(seat.position);
        point.normal = to_xyz(seat.normal);
        point.approach_pos.reset();
        point.retreat_pos.reset();
    }
    if (!left.empty()) {
        log_message(state,
                    fmt::format("⚠ {} nokta Z{:.3f} yüksekliğinde model yüzeyine oturtulamadı, yerinde bırakıldı: {}",
                                left.size(), z, number_list(state, left)),
                    LogLevel::Warning);
    }
    if (left.size() == indices.size()) {
        roll_back_push(state);
        return false;
    }
    // The ring's own record moves with its points, so that its editor opens, and regenerates, at
    // the new height: an absolute one, since the depth below the mouth no longer holds.
    for (CircleFeature& circle : state.circles) {
        const auto moved = ring_centres.find(circle.id);
        if (moved == ring_centres.end()) continue;
        circle.center = Float3{moved->second.x, moved->second.y, moved->second.z};
        circle.depth_from_edge.reset();
    }
    // A cylinder's axis point goes to the new height too, so that it names where its ring now is.
    for (CylinderFeature& cylinder : state.cylinders) {
        const auto moved = ring_centres.find(cylinder.id);
        if (moved != ring_centres.end()) cylinder.axis_point = Float3{moved->second.x, moved->second.y, moved->second.z};
    }
    log_message(state, fmt::format("Dalın noktaları Z{:.3f}'e alındı.", z), LogLevel::Success);
    return true;
}

bool set_branch_direction(AppStateRes& state, std::uint64_t branch_id, std::uint8_t direction_code) {
    const std::vector<std::size_t> indices = branch_point_indices(state.points, branch_id);
    const std::string text(dir_code_text(direction_code));
    const bool changes = std::any_of(indices.begin(), indices.end(), [&](std::size_t i) { return state.points[i].dir_mode != text; });
    if (!changes) return false;
    // The same direction check as a single point gets, with the whole branch as one batch whose
    // new directions replace the old ones.
    std::vector<Vec3> probing;
    for (std::size_t i : indices) {
        probing.push_back(-outward_vector_of_code(direction_code, to_vec3(state.points[i].normal)));
    }
    std::optional<std::string> refusal = check_branch_directions(state, branch_id, probing);
    if (refusal) {
        log_message(state, std::move(*refusal), LogLevel::Warning);
        return false;
    }
    push_undo(state);
    for (std::size_t i : indices) state.points[i].dir_mode = text;
    return true;
}

bool set_branch_distances(AppStateRes& state, std::uint64_t branch_id, std::optional<float> distance) {
    if (distance && !(std::isfinite(*distance) && *distance >= kMinPathDistance)) {
        log_message(state, "✗ Geçersiz mesafe — 0.001 mm ya da daha büyük bir sayı girin veya boş bırakın (Oto).",
                    LogLevel::Error);
        return false;
    }
    const std::vector<std::size_t> indices = branch_point_indices(state.points, branch_id);
    const bool changes = std::any_of(indices.begin(), indices.end(), [&](std::size_t i) {
        return state.points[i].approach_dist != distance || state.points[i].retract_dist != distance;
    });
    if (!changes) return false;
    push_undo(state);
    for (std::size_t i : indices) {
        state.points[i].approach_dist = distance;
        state.points[i].retract_dist = distance;
    }
    return true;
}
