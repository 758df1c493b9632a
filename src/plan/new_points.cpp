/*
 * Turns a picked position and normal into a probing point: choose the branch and direction code,
 * find out whether the pick would be refused, then write the point. Refusals are worked out on a
 * const state with a copy of the id counter, so add_point_from_pick changes no point or branch
 * before the answer is known, and then makes the same choice again. The work-offset rule compares
 * axis labels of probing directions, which are outward vectors negated. Exit axes come from rays
 * cast into the model, for a new point as well as for the refresh of a whole plan.
 */
#include "app/message_log.h"
#include "plan/new_points.h"

#include "app/app_state.h"
#include "basics/number_text.h"
#include "bvh/model_queries.h"
#include "plan/operation_sync.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"
#include "project/saved_project.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// The direction code of a normal's dominant axis, ties going to Z, then Y.
std::uint8_t dominant_normal_code(Vec3 n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The >= lets Z win a tie: (0.7, 0, 0.7) gives 1. With Z out, (0.7, 0.7, 0) goes to Y and
    // gives 3.
    if (az >= ax && az >= ay) return n.z > 0.0f ? 1 : 2;
    if (ax <= ay) return n.y > 0.0f ? 3 : 4;
    return n.x > 0.0f ? 5 : 6;
}

// Where a pick goes and how it is probed. An empty branch_id means a point outside any branch;
// code 0 leaves the direction to the surface normal.
struct PlacedDirection {
    std::optional<std::uint64_t> branch_id;
    std::uint8_t code = 0;
};

// A new_point_dir above 6 counts as automatic, and an explicit code wins in every branch.
// Automatic becomes an axis code just in a "wcs" branch: the normal (0.1, 0, 0.99) gives 1 there
// and 0 elsewhere.
PlacedDirection choose_branch_and_code(const AppStateRes& s, Vec3 normal) {
    const std::uint8_t chosen = s.new_point_dir <= 6 ? s.new_point_dir : 0;
    if (!s.active_group) return {std::nullopt, chosen};
    if (chosen != 0) return {s.active_group, chosen};
    const PointGroup* branch = first_branch(s.groups, *s.active_group);
    if (branch && branch->purpose == "wcs") return {s.active_group, dominant_normal_code(normal)};
    return {s.active_group, 0};
}

// The limit covers both a hit farther away and no hit at all, so open space gives a finite number
// that can be compared and stored.
float free_distance(const LoadedMesh& mesh, Vec3 origin, Vec3 direction, float limit) {
    const std::optional<MeshHit> hit = mesh_ray_query(origin, direction, mesh);
    return hit ? std::min(hit->t, limit) : limit;
}

// The refusal of the first probing direction whose dominant axis and sign is already in `used`
// (or repeats one of the batch before it); nothing for branches other than "wcs".
std::optional<std::string> check_directions_after(const AppStateRes& s, std::uint64_t branch_id,
                                                  std::vector<std::string_view> used,
                                                  const std::vector<Vec3>& probing_directions) {
    const PointGroup* branch = first_branch(s.groups, branch_id);
    if (!branch || branch->purpose != "wcs") return std::nullopt;
    for (Vec3 direction : probing_directions) {
        const std::string_view label = dominant_axis_label(direction);
        if (std::find(used.begin(), used.end(), label) != used.end()) {
            return fmt::format("WCS ölçümünde {} yönünde zaten bir ölçüm var — her yön yalnızca BİR kez kullanılabilir "
                               "(Z'de 1; merkez için X-/X+/Y-/Y+ birer kez). Ölçme/mesafe dallarında bu sınır yok.",
                               label);
        }
        // From here on the rest of the batch is checked against this direction too: after (0, 0,
        // -1), the direction (0.1, 0, -0.9) is also Z- and is refused.
        used.push_back(label);
    }
    return std::nullopt;
}

}  // namespace

std::string_view dominant_axis_label(Vec3 d) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az) return d.x < 0.0f ? "X-" : "X+";
    if (ay >= az) return d.y < 0.0f ? "Y-" : "Y+";
    return d.z < 0.0f ? "Z-" : "Z+";
}

std::optional<std::string> check_point_direction(const AppStateRes& s, std::uint64_t branch_id,
                                                 const std::vector<Vec3>& probing_directions) {
    std::vector<std::string_view> used;
    for (const ProbePoint& p : s.points) {
        // The label names the way the probe travels, against the outward vector: a point with
        // outward vector (0, 0, 1) takes up Z-.
        if (p.branch_id == branch_id) used.push_back(dominant_axis_label(-outward_vector(p)));
    }
    return check_directions_after(s, branch_id, std::move(used), probing_directions);
}

std::optional<std::string> check_branch_directions(const AppStateRes& s, std::uint64_t branch_id,
                                                   const std::vector<Vec3>& probing_directions) {
    return check_directions_after(s, branch_id, {}, probing_directions);
}

std::string_view wcs_single_measurement_text() {
    return "WCS dalında TEK bir ölçüm olmalı (bir delik/pim, bir genişlik ya da yalnız NOKTA ile köşe/tek nokta) — "
           "fazlasını silin ya da ayrı bir WCS dalı açın.";
}

std::optional<std::string> check_feature_into_branch(const AppStateRes& s, std::uint64_t branch_id) {
    const PointGroup* branch = first_branch(s.groups, branch_id);
    if (!branch || branch->purpose != "wcs") return std::nullopt;
    const bool measured = std::any_of(s.points.begin(), s.points.end(),
                                      [&](const ProbePoint& p) { return p.branch_id == branch_id; });
    if (!measured) return std::nullopt;
    return std::string(wcs_single_measurement_text());
}

bool is_usable_pick(Vec3 pos, Vec3 normal) { return is_finite(pos) && normalized_or_zero(normal) != Vec3{}; }

std::vector<std::optional<PickRefusal>> pick_refusals(const AppStateRes& s, const std::vector<std::pair<Vec3, Vec3>>& picks) {
    std::vector<std::optional<PickRefusal>> answers;
    std::vector<Vec3> accepted_probing;
    // A copy of the counter is advanced, so running out of ids shows up here while the state's own
    // counter stays put.
    std::uint64_t counter = s.next_id;
    for (const auto& [pos, normal] : picks) {
        if (!is_usable_pick(pos, normal)) {
            answers.emplace_back(PickRefusal{"⚠ Nokta eklenmedi: tıklanan konum ya da yüzey normali geçersiz.",
                                             LogLevel::Warning});
            continue;
        }
        const PlacedDirection placed = choose_branch_and_code(s, normal);
        // The pick is tried together with the directions accepted so far. Those have passed
        // already, so a refusal always concerns the new one. The list is replaced only on
        // acceptance, so a refused pick leaves no trace: of Z-, Z-, X- in an empty "wcs" branch,
        // the second is refused and the third passes.
        std::vector<Vec3> batch = accepted_probing;
        if (placed.branch_id) {
            batch.push_back(-outward_vector_of_code(placed.code, normal));
            if (std::optional<std::string> refusal = check_point_direction(s, *placed.branch_id, batch)) {
                answers.emplace_back(PickRefusal{std::move(*refusal), LogLevel::Warning});
                continue;
            }
        }
        // Asked last, so a pick refused for its position, normal or direction uses up no id.
        if (!take_next_id(counter)) {
            answers.emplace_back(PickRefusal{"✗ Nokta eklenemedi: nokta numaraları tükendi.", LogLevel::Error});
            continue;
        }
        accepted_probing = std::move(batch);
        answers.emplace_back(std::nullopt);
    }
    return answers;
}

bool add_point_from_pick(AppStateRes& s, Vec3 pos, Vec3 normal) {
    if (std::optional<PickRefusal> refusal = pick_refusals(s, {{pos, normal}}).front()) {
        log_message(s, std::move(refusal->text), refusal->level);
        return false;
    }
    const PlacedDirection placed = choose_branch_and_code(s, normal);
    const std::string_view dir_text = dir_code_text(placed.code);
    // Holds a value: pick_refusals has just drawn an id from a copy of this same counter, and
    // nothing has moved it since.
    const std::optional<std::uint64_t> id = take_next_id(s.next_id);
    ProbePoint point;
    point.id = *id;
    point.pos = to_xyz(pos);
    point.normal = to_xyz(normal);
    point.dir_mode = std::string(dir_text);
    point.retract_dir_mode = "normal";
    point.branch_id = placed.branch_id;
    point.hole_ring = false;
    if (placed.branch_id) {
        if (PointGroup* branch = first_branch(s.groups, *placed.branch_id)) {
            // Membership is kept on both sides, in the branch's point_ids and in the point's
            // branch_id; code that moves or deletes a point has to update both.
            branch->point_ids.push_back(point.id);
            point.feature_id = branch->id;
            if (branch->axis_mode == "5" && branch->frame_axis) {
                if (const std::optional<ExitAxis> exit = derive_exit_axis(s, pos, normal, to_vec3(*branch->frame_axis))) {
                    point.exit_axis = to_xyz(exit->axis);
                    point.exit_dist = exit->distance;
                    point.axial_safe = true;
                }
            }
        }
    }
    s.points.push_back(point);
    // The operation tree takes the new point in now rather than in the next frame, so that the log
    // names it by the number it has in the plan.
    if (s.show_operations_panel && operation_sync_needed(s)) sync_operations(s);
    log_message(s,
                fmt::format("{} eklendi — X{} Y{} Z{} [{}]", point_number_text(s, point.id), two_decimals_text(pos.x),
                            two_decimals_text(pos.y), two_decimals_text(pos.z), dir_text),
                LogLevel::Success);
    return true;
}

std::optional<ExitAxis> derive_exit_axis(const AppStateRes& s, Vec3 pos, Vec3 normal, Vec3 tool_axis) {
    if (!s.mesh) return std::nullopt;
    const Vec3 axis = normalized_or_zero(tool_axis);
    if (axis == Vec3{}) return std::nullopt;
    const Vec3 n = normalized_or_zero(normal);
    const float extent = model_largest_extent(*s.mesh);
    // The two sizes scale with the model but have floors: an extent of 200 gives a reach of 150
    // and a lift of 0.4, an extent of 1 gives 1 and 0.05.
    const float unobstructed = std::max(0.75f * extent, 1.0f);
    const float lift = std::max(0.002f * extent, 0.05f);
    const Vec3 start = pos + n * lift;  // off the surface, so the rays do not hit the face they leave
    // Cosine between normal and tool axis. Within 0.05 of zero the axis lies about 3° or less from
    // the surface and its sign says too little, so the free distances decide. A normal without
    // direction gives 0 and is settled the same way.
    const float side = dot(n, axis);
    Vec3 exit = axis;
    if (side < -0.05f) {
        exit = -axis;
    } else if (!(side > 0.05f)) {
        const float along = free_distance(*s.mesh, start, axis, unobstructed);
        const float against = free_distance(*s.mesh, start, -axis, unobstructed);
        // Equal distances, as when both rays reach the limit, keep the tool axis in its given
        // sense.
        if (along < against) exit = -axis;
    }
    return ExitAxis{exit, free_distance(*s.mesh, start, exit, unobstructed)};
}

std::size_t refresh_exit_axes(AppStateRes& s) {
    if (!s.mesh) return 0;
    // Results are gathered before any is written. Indexes can refer to the points because the list
    // keeps its size and order throughout.
    std::vector<std::pair<std::size_t, ExitAxis>> results;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const ProbePoint& p = s.points[i];
        if (p.hole_ring || !p.branch_id) continue;
        // The conditions are part of the search, so a matching id alone is not enough: a point
        // whose branch is not 5-axis or has no frame_axis keeps the exit data it has.
        const auto branch = std::find_if(s.groups.begin(), s.groups.end(), [&](const PointGroup& g) {
            return g.purpose != "wcs" && g.axis_mode == "5" && g.frame_axis && g.id == *p.branch_id;
        });
        if (branch == s.groups.end()) continue;
        if (auto exit = derive_exit_axis(s, to_vec3(p.pos), to_vec3(p.normal), to_vec3(*branch->frame_axis))) {
            results.emplace_back(i, *exit);
        }
    }
    std::size_t turned = 0;
    for (const auto& [index, exit] : results) {
        ProbePoint& p = s.points[index];
        // A point without an earlier exit axis counts as turned. A smaller turn is still stored
        // below, it just does not raise the count.
        if (!p.exit_axis || dot(to_vec3(*p.exit_axis), exit.axis) < 0.999f) ++turned;
        p.exit_axis = to_xyz(exit.axis);
        p.exit_dist = exit.distance;
        p.axial_safe = true;
    }
    return turned;
}
