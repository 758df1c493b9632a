/*
 * Three independent plan helpers: one computes on a copy of a point, one changes the state behind
 * an undo snapshot, and one only reads a list.
 */
#include "ui/plan_edit.h"

#include "app/app_state.h"
#include "app/path_geometry.h"
#include "app/snapshots.h"

#include <fmt/format.h>

#include <algorithm>

Result<std::pair<Vec3, Vec3>> default_approach_retreat(const ProbePoint& point, float default_approach) {
    // The hand-placed positions are cleared on a copy, so the caller's point keeps them. The first
    // failure is returned and the retreat is then not tried.
    ProbePoint automatic = point;
    automatic.approach_pos.reset();
    automatic.retreat_pos.reset();
    Result<Vec3> approach = approach_position(automatic, default_approach);
    if (!approach) return fail(approach.error());
    Result<Vec3> retreat = retreat_position(automatic, default_approach);
    if (!retreat) return fail(retreat.error());
    return std::make_pair(*approach, *retreat);
}

void delete_point(AppStateRes& state, std::uint64_t point_id) {
    // Before the erase, so that the snapshot still holds the point.
    push_undo(state);
    std::erase_if(state.points, [&](const ProbePoint& p) { return p.id == point_id; });
    log_message(state, fmt::format("Nokta #{} silindi.", point_id), LogLevel::Warning);
}

std::vector<std::size_t> branch_point_indices(const std::vector<ProbePoint>& points, std::uint64_t branch_id) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A point without a branch never matches, not even for id 0.
        if (points[i].branch_id && *points[i].branch_id == branch_id) indices.push_back(i);
    }
    return indices;
}
