#include "plan_ops/branch_edits.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/path_geometry.h"
#include "app/plan_lookup.h"
#include "app/snapshots.h"
#include "bvh/model_queries.h"
#include "plan_ops/plan_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Seat {
    Vec3 position;
    Vec3 normal;
};

// Where the point meets the model at height z: the hit of a ray looking back along its unit normal
// from `reach` outside, when that hit lies less than `reach` from z in height. The normal is turned
// to the ray's side, the side the point is probed from, whatever the winding of the model's facets.
std::optional<Seat> seat_on_model(const LoadedMesh& mesh, Vec3 provisional, Vec3 unit_normal, float reach, float z) {
    if (unit_normal == Vec3{}) return std::nullopt;
    const Vec3 outside = provisional + unit_normal * reach;
    const std::optional<MeshHit> hit = mesh_ray_query(outside, -unit_normal, mesh, outside);
    if (!hit || !(std::fabs(hit->point.z - z) < reach)) return std::nullopt;
    return Seat{hit->point, hit->normal};
}

std::string id_list(const std::vector<std::uint64_t>& ids) {
    std::string text;
    for (std::uint64_t id : ids) text += fmt::format("{}#{}", text.empty() ? "" : ", ", id);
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
    for (std::size_t i : indices) {
        ProbePoint& point = state.points[i];
        const Vec3 unit_normal = normalized_or_zero(to_vec3(point.normal));
        Seat seat{{point.pos.x, point.pos.y, z}, unit_normal};
        if (mesh) {
            const std::optional<Seat> found = seat_on_model(*mesh, seat.position, unit_normal, reach, z);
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
                                left.size(), z, id_list(left)),
                    LogLevel::Warning);
    }
    if (left.size() == indices.size()) {
        roll_back_push(state);
        return false;
    }
    log_message(state, fmt::format("Dalın noktaları Z{:.3f}'e alındı.", z), LogLevel::Success);
    return true;
}

bool set_branch_direction(AppStateRes& state, std::uint64_t branch_id, std::uint8_t direction_code) {
    const std::vector<std::size_t> indices = branch_point_indices(state.points, branch_id);
    const std::string text(dir_code_text(direction_code));
    const bool changes = std::any_of(indices.begin(), indices.end(), [&](std::size_t i) { return state.points[i].dir_mode != text; });
    if (!changes) return false;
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
