/*
 * Builds the measuring plan as copies of points plus blocks that name the point they follow by its
 * index. With the operations panel shown, the plan comes from the enabled operations and
 * switched-off branches are taken out afterwards, which means renumbering the blocks. Otherwise
 * the points and branches are filtered first and the blocks are attached to the end of what is
 * left, so no renumbering is needed.
 */
#include "plan/plan_order.h"

#include "app/app_state.h"
#include "plan/plan_lookup.h"

#include <algorithm>
#include <set>

namespace {

std::set<std::uint64_t> switched_off_branches(const std::vector<PointGroup>& groups) {
    std::set<std::uint64_t> off;
    for (const PointGroup& g : groups) {
        if (g.measure_off) off.insert(g.id);
    }
    return off;
}

bool is_switched_off(const ProbePoint& p, const std::set<std::uint64_t>& off) {
    // A point without a branch is never switched off.
    return p.branch_id && off.count(*p.branch_id) > 0;
}

// The block of a branch-level operation, or nothing for Measure and Tolerance.
std::optional<PlanBranch> operation_block(const OperationKind& kind, std::optional<std::size_t> after) {
    if (const auto* op = std::get_if<operation_kind::Distance>(&kind)) {
        return PlanBranch{after, PlanBranchKind::Distance, op->group_id};
    }
    if (const auto* op = std::get_if<operation_kind::UpdateWcs>(&kind)) {
        return PlanBranch{after, PlanBranchKind::UpdateWcs, op->group_id};
    }
    if (const auto* op = std::get_if<operation_kind::Report>(&kind)) {
        return PlanBranch{after, PlanBranchKind::Report, op->group_id};
    }
    return std::nullopt;
}

MeasuringPlan plan_from_operations(const AppStateRes& state) {
    MeasuringPlan plan;
    // Index of the last point added so far. It stays empty until a point is found, so blocks
    // listed before that have no point to follow.
    std::optional<std::size_t> current;
    for (const Operation& op : state.operations.ops) {
        if (!op.enabled) continue;
        if (const auto* measure = std::get_if<operation_kind::Measure>(&op.kind)) {
            for (std::uint64_t id : measure->point_ids) {
                // An id without a point is skipped and does not move `current`; an id listed twice
                // gives two copies.
                if (const ProbePoint* p = first_point(state.points, id)) {
                    plan.points.push_back(*p);
                    current = plan.points.size() - 1;
                }
            }
        } else if (std::optional<PlanBranch> block = operation_block(op.kind, current)) {
            plan.branches.push_back(*block);
        }
    }
    return plan;
}

// Drops the points and blocks of switched-off branches; a block then follows the last kept point
// at or before the one it followed.
void drop_switched_off(MeasuringPlan& plan, const std::set<std::uint64_t>& off) {
    std::vector<ProbePoint> kept;
    // For points A, B, C with B switched off this becomes 0, 0, 1, so a block that followed B now
    // follows A. With A switched off its entry stays empty, and a block after A comes before any
    // point.
    std::vector<std::optional<std::size_t>> renumbered(plan.points.size());  // last kept at or before i
    for (std::size_t i = 0; i < plan.points.size(); ++i) {
        // Kept points are moved out, but plan.points keeps its length until the blocks are
        // renumbered and it is replaced below.
        if (!is_switched_off(plan.points[i], off)) kept.push_back(std::move(plan.points[i]));
        if (!kept.empty()) renumbered[i] = kept.size() - 1;
    }
    std::vector<PlanBranch> blocks;
    for (PlanBranch block : plan.branches) {
        if (off.count(block.branch_id) > 0) continue;
        if (block.after) block.after = *block.after < renumbered.size() ? renumbered[*block.after] : std::nullopt;
        blocks.push_back(block);
    }
    plan.points = std::move(kept);
    plan.branches = std::move(blocks);
}

}  // namespace

MeasuringPlan collect_plan_branches(const std::vector<ProbePoint>& points, const std::vector<PointGroup>& groups) {
    MeasuringPlan plan;
    plan.points = points;
    // The test for empty comes first because 0 - 1 would wrap round to a huge index.
    const std::optional<std::size_t> after =
        points.empty() ? std::nullopt : std::optional<std::size_t>(points.size() - 1);
    for (const PointGroup& g : groups) {
        if (g.purpose == "distance") plan.branches.push_back({after, PlanBranchKind::Distance, g.id});
    }
    // A loop of its own, so that each offset update comes after all distance blocks, whatever the
    // order of the branches.
    for (const PointGroup& g : groups) {
        if (g.purpose == "wcs") plan.branches.push_back({after, PlanBranchKind::UpdateWcs, g.id});
    }
    // Each branch is looked up once, however many points it has.
    std::set<std::uint64_t> seen;
    for (const ProbePoint& p : points) {
        // insert reports false for a branch already seen, so a branch gets at most one report.
        if (!p.branch_id || !seen.insert(*p.branch_id).second) continue;
        const PointGroup* g = first_branch(groups, *p.branch_id);
        if (g && g->purpose == "measure" && g->report_enabled) plan.branches.push_back({after, PlanBranchKind::Report, g->id});
    }
    return plan;
}

MeasuringPlan build_plan_points(const AppStateRes& state) {
    const std::set<std::uint64_t> off = switched_off_branches(state.groups);
    if (state.show_operations_panel) {
        MeasuringPlan plan = plan_from_operations(state);
        // Must follow the building of the plan, since the blocks' indexes refer to the unfiltered
        // points.
        if (!off.empty()) drop_switched_off(plan, off);
        return plan;
    }
    if (off.empty()) return collect_plan_branches(state.points, state.groups);
    std::vector<ProbePoint> points;
    std::copy_if(state.points.begin(), state.points.end(), std::back_inserter(points),
                 [&](const ProbePoint& p) { return !is_switched_off(p, off); });
    std::vector<PointGroup> groups;
    // The branches are filtered too, because distance and wcs blocks come from the branch list,
    // not from the points.
    std::copy_if(state.groups.begin(), state.groups.end(), std::back_inserter(groups),
                 [](const PointGroup& g) { return !g.measure_off; });
    return collect_plan_branches(points, groups);
}
