/*
 * Keeps the point list and the records that name points by id in step with each other.
 * delete_point is the logged, undoable form of remove_points_where, which takes no snapshot
 * itself, so a caller that wants its removal undoable calls push_undo first.
 * list_points_in_branches works the other way round and enters points in their branches' lists.
 * The other two functions only read: they compute automatic path ends and collect a branch's
 * indices.
 */
#include "plan_ops/plan_edit.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <variant>

// Works on a copy with both hand-placed positions cleared, so the caller's point keeps its own. If
// the approach is refused, its error is returned and the retreat is not computed.
Result<std::pair<Vec3, Vec3>> default_approach_retreat(const ProbePoint& point, float default_approach) {
    ProbePoint automatic = point;
    automatic.approach_pos.reset();
    automatic.retreat_pos.reset();
    Result<Vec3> approach = approach_position(automatic, default_approach);
    if (!approach) return fail(approach.error());
    Result<Vec3> retreat = retreat_position(automatic, default_approach);
    if (!retreat) return fail(retreat.error());
    return std::make_pair(*approach, *retreat);
}

namespace {

template <typename List>
void drop_ids(List& records, const std::set<std::uint64_t>& gone) {
    for (auto& record : records) {
        std::erase_if(record.point_ids, [&](std::uint64_t id) { return gone.count(id) > 0; });
    }
}

}  // namespace

// Collects the removed ids first and then takes back those that a remaining point still carries.
// With ids 4, 4, 7 and only the first 4 doomed, `gone` ends empty, no reference is touched and the
// result is 1.
std::size_t remove_points_where(AppStateRes& state, const std::function<bool(const ProbePoint&)>& doomed) {
    std::set<std::uint64_t> gone;
    const std::size_t before = state.points.size();
    std::erase_if(state.points, [&](const ProbePoint& p) {
        if (!doomed(p)) return false;
        gone.insert(p.id);
        return true;
    });
    // A hand-edited file may repeat an id: a reference stays while a point with it remains.
    for (const ProbePoint& p : state.points) gone.erase(p.id);
    if (!gone.empty()) {
        drop_ids(state.groups, gone);
        drop_ids(state.circles, gone);
        drop_ids(state.widths, gone);
        drop_ids(state.cylinders, gone);
        drop_ids(state.spheres, gone);
        drop_ids(state.planes, gone);
        // A point that is gone cannot collide: the generate button must not ask about it.
        const auto is_gone = [&](std::uint64_t id) { return gone.count(id) > 0; };
        std::erase_if(state.collision_point_ids, is_gone);
        std::erase_if(state.sim_collision_point_ids, is_gone);
        for (Operation& op : state.operations.ops) {
            auto* measure = std::get_if<operation_kind::Measure>(&op.kind);
            if (!measure) continue;
            const std::size_t had = measure->point_ids.size();
            std::erase_if(measure->point_ids, [&](std::uint64_t id) { return gone.count(id) > 0; });
            // The revision rises only for a Measure operation that really lost a point; the others
            // keep theirs.
            if (measure->point_ids.size() != had) op.revision += 1;
        }
    }
    // Counts points, not ids: two removed points sharing one id count as 2.
    return before - state.points.size();
}

void delete_point(AppStateRes& state, std::uint64_t point_id) {
    // Checked before push_undo, so an unknown id leaves no empty undo step.
    if (first_point(state.points, point_id) == nullptr) {
        log_message(state, "✗ Nokta silinemedi: planda yok.", LogLevel::Error);
        return;
    }
    // Named by the number it had in the plan, before it is gone.
    const std::string name = point_number_text(state, point_id);
    push_undo(state);
    remove_points_where(state, [&](const ProbePoint& p) { return p.id == point_id; });
    log_message(state, fmt::format("{} silindi.", name), LogLevel::Warning);
}

// A caller that has just appended points can pass the old list size as `first`. Running it again
// adds nothing, because an id already listed is skipped.
void list_points_in_branches(AppStateRes& state, std::size_t first) {
    for (std::size_t i = first; i < state.points.size(); ++i) {
        const ProbePoint& p = state.points[i];
        if (!p.branch_id) continue;
        PointGroup* branch = first_branch(state.groups, *p.branch_id);
        if (branch == nullptr) continue;
        if (std::find(branch->point_ids.begin(), branch->point_ids.end(), p.id) == branch->point_ids.end()) {
            branch->point_ids.push_back(p.id);
        }
    }
}

// The indices come out ascending and hold only until the point list is changed.
std::vector<std::size_t> branch_point_indices(const std::vector<ProbePoint>& points, std::uint64_t branch_id) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].branch_id && *points[i].branch_id == branch_id) indices.push_back(i);
    }
    return indices;
}
