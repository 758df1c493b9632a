/*
 * Brings the operation tree in line with the points and branches by editing it in place, so
 * operations that still have a target keep their id and relative order. The order of steps is
 * fixed: stale point ids are pruned, operations without a target removed, uncovered points handed
 * to Measure operations, and missing branch operations appended. sync_operations ends by storing
 * the counts that operation_sync_needed compares, so callers can ask cheaply whether another run
 * is due.
 */
#include "plan/operation_sync.h"

#include "app/app_state.h"
#include "plan/plan_lookup.h"
#include "plan/plan_revision.h"
#include "project/saved_project.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace {

// Merges several lambdas into one visitor for std::visit, with all their call operators in one
// overload set. Where no generic lambda is among them, an operation kind without its own lambda
// fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

using OperationCounts = std::array<std::uint64_t, 5>;

// The id counters catch what the sizes miss: deleting one point and adding another leaves 12
// points, but next_id has moved on from 40 to 41.
OperationCounts current_counts(const AppStateRes& s) {
    const auto reports = std::count_if(s.groups.begin(), s.groups.end(), [](const PointGroup& g) { return g.report_enabled; });
    return {s.points.size(), s.groups.size(), s.next_id, s.next_feature_id, static_cast<std::uint64_t>(reports)};
}

// The branch an operation belongs to; nothing for a Tolerance.
std::optional<std::uint64_t> group_of(const Operation& op) {
    // For a Tolerance both lambdas match, and the non-template one wins. Any other kind takes the
    // generic one and must therefore have a group_id.
    return std::visit(Overloaded{[](const operation_kind::Tolerance&) -> std::optional<std::uint64_t> { return std::nullopt; },
                                 [](const auto& kind) -> std::optional<std::uint64_t> { return kind.group_id; }},
                      op.kind);
}

template <typename Kind>
bool is_kind_of_branch(const Operation& op, std::uint64_t group_id) {
    const auto* kind = std::get_if<Kind>(&op.kind);
    return kind && kind->group_id == group_id;
}

// A Measure without point ids does not count, so a report depends on at least one listed point of
// its branch.
bool has_measured_points(const std::vector<Operation>& ops, std::uint64_t group_id) {
    return std::any_of(ops.begin(), ops.end(), [&](const Operation& op) {
        const auto* measure = std::get_if<operation_kind::Measure>(&op.kind);
        return measure && measure->group_id == group_id && !measure->point_ids.empty();
    });
}

template <typename Kind>
bool has_operation_of_branch(const std::vector<Operation>& ops, std::uint64_t group_id) {
    return std::any_of(ops.begin(), ops.end(), [&](const Operation& op) { return is_kind_of_branch<Kind>(op, group_id); });
}

bool branch_has_purpose(const std::vector<PointGroup>& groups, std::uint64_t id, std::string_view purpose) {
    const PointGroup* g = first_branch(groups, id);
    return g && g->purpose == purpose;
}

// Ids never wrap: at the limit no operation is created (a hand-made file is the only way there).
std::optional<Operation> new_operation(OperationTree& tree, std::string name, OperationKind kind) {
    // Moves a counter still at 0 to 1, so no operation is given the id 0.
    if (tree.next_operation_id == 0) tree.next_operation_id = 1;
    const std::optional<std::uint64_t> id = take_next_id(tree.next_operation_id);
    if (!id) return std::nullopt;
    return Operation{*id, std::move(name), true, 1, std::move(kind)};
}

void append_operation(OperationTree& tree, std::string name, OperationKind kind) {
    if (std::optional<Operation> op = new_operation(tree, std::move(name), std::move(kind))) {
        tree.ops.push_back(std::move(*op));
    }
}

void prune_measure_ids(std::vector<Operation>& ops, const std::vector<ProbePoint>& points) {
    for (Operation& op : ops) {
        auto* measure = std::get_if<operation_kind::Measure>(&op.kind);
        if (!measure || measure->point_ids.empty()) continue;
        std::erase_if(measure->point_ids, [&](std::uint64_t id) {
            const ProbePoint* p = first_point(points, id);
            // Drops ids of deleted points and of points that moved to another branch. A point
            // outside any branch has an empty branch_id, which also differs from the group id.
            return !p || p->branch_id != measure->group_id;
        });
    }
}

// Measures a run of uncovered points: appended to the branch's last Measure operation, or a new
// one placed before the branch's first block operation so it runs before them.
void cover_run(OperationTree& tree, const PointGroup& branch, std::vector<std::uint64_t> run) {
    for (auto op = tree.ops.rbegin(); op != tree.ops.rend(); ++op) {
        if (auto* measure = std::get_if<operation_kind::Measure>(&op->kind); measure && measure->group_id == branch.id) {
            measure->point_ids.insert(measure->point_ids.end(), run.begin(), run.end());
            // The operation now measures more points than before, so its own revision has to show
            // the change.
            op->revision += 1;
            return;
        }
    }
    std::optional<Operation> created = new_operation(tree, fmt::format("{} — ölçüm", branch.name),
                                                     operation_kind::Measure{branch.id, std::move(run)});
    if (!created) return;
    // Finds the branch's first operation that is neither Measure nor Tolerance. If there is none
    // the search ends at end(), and the insert appends.
    const auto before = std::find_if(tree.ops.begin(), tree.ops.end(), [&](const Operation& op) {
        return !std::holds_alternative<operation_kind::Measure>(op.kind) &&
               !std::holds_alternative<operation_kind::Tolerance>(op.kind) && group_of(op) == branch.id;
    });
    tree.ops.insert(before, std::move(*created));
}

void cover_uncovered_points(OperationTree& tree, const std::vector<ProbePoint>& points,
                            const std::vector<PointGroup>& groups) {
    std::set<std::uint64_t> covered;
    for (const Operation& op : tree.ops) {
        if (const auto* measure = std::get_if<operation_kind::Measure>(&op.kind)) {
            covered.insert(measure->point_ids.begin(), measure->point_ids.end());
        }
    }
    // Walks the points in list order and cuts them into runs of one branch. With points 1 and 2 in
    // A, 3 in B and 4 in A, all uncovered, the runs are 1 2, then 3, then 4; if A had no Measure,
    // the first run creates one and 4 is appended to it.
    for (std::size_t i = 0; i < points.size();) {
        const ProbePoint& first = points[i];
        const PointGroup* branch = first.branch_id ? first_branch(groups, *first.branch_id) : nullptr;
        if (!branch || covered.count(first.id) > 0) {
            ++i;
            continue;
        }
        // The first point is known to be uncovered, so the run gets at least one id and i moves
        // forward. A covered point or a change of branch ends the run.
        std::vector<std::uint64_t> run;
        // A repeated point id is measured once, not once per copy.
        for (; i < points.size() && points[i].branch_id == first.branch_id && covered.insert(points[i].id).second; ++i) {
            run.push_back(points[i].id);
        }
        cover_run(tree, *branch, std::move(run));
    }
}

// Three passes instead of one, so operations added in the same sync stand as distances, then WCS
// updates, then reports, whatever the order of the branches.
void add_branch_operations(OperationTree& tree, const std::vector<PointGroup>& groups) {
    for (const PointGroup& g : groups) {
        if (g.purpose == "distance" && !has_operation_of_branch<operation_kind::Distance>(tree.ops, g.id)) {
            append_operation(tree, fmt::format("{} — mesafe", g.name), operation_kind::Distance{g.id});
        }
    }
    for (const PointGroup& g : groups) {
        if (g.purpose == "wcs" && !has_operation_of_branch<operation_kind::UpdateWcs>(tree.ops, g.id)) {
            append_operation(tree, fmt::format("{} — WCS yaz ({})", g.name, g.wcs_register), operation_kind::UpdateWcs{g.id});
        }
    }
    for (const PointGroup& g : groups) {
        // Relies on cover_uncovered_points having run: a branch whose points were only just given
        // to a Measure gets its Report in the same sync.
        if (g.purpose == "measure" && g.report_enabled && has_measured_points(tree.ops, g.id) &&
            !has_operation_of_branch<operation_kind::Report>(tree.ops, g.id)) {
            append_operation(tree, fmt::format("{} — çap raporu", g.name), operation_kind::Report{g.id});
        }
    }
}

}  // namespace

// The conditions for Distance, UpdateWcs and Report match those in add_branch_operations. If this
// side alone became stricter, an operation would be removed and created again with a new id at
// each sync.
bool operation_target_exists(const std::vector<PointGroup>& groups, const std::vector<Operation>& before_removal,
                             const Operation& operation) {
    return std::visit(
        Overloaded{
            [&](const operation_kind::Measure& m) { return !m.point_ids.empty() && first_branch(groups, m.group_id); },
            [&](const operation_kind::UpdateWcs& u) { return branch_has_purpose(groups, u.group_id, "wcs"); },
            [&](const operation_kind::Distance& d) { return branch_has_purpose(groups, d.group_id, "distance"); },
            [&](const operation_kind::Report& r) {
                const PointGroup* g = first_branch(groups, r.group_id);
                return g && g->purpose == "measure" && g->report_enabled && has_measured_points(before_removal, r.group_id);
            },
            [&](const operation_kind::Tolerance& t) {
                // A Tolerance belongs to no branch; it is kept by the presence of the operation
                // whose id is its producer_id.
                return std::any_of(before_removal.begin(), before_removal.end(),
                                   [&](const Operation& op) { return op.id == t.source.producer_id; });
            },
        },
        operation.kind);
}

void sync_operations(AppStateRes& state) {
    OperationTree& tree = state.operations;
    if (tree.schema_version == 0) tree.schema_version = 1;
    // Only the tree changes below, so the point and branch lists serve as they are.
    const std::vector<ProbePoint>& points = state.points;
    const std::vector<PointGroup>& groups = state.groups;
    prune_measure_ids(tree.ops, points);
    // std::erase_if moves elements while it asks the predicate, so the questions about other
    // operations go to a copy. The copy is made after pruning, so a Measure that pruning emptied
    // already counts as empty, and a Report that depended on it goes in the same pass.
    const std::vector<Operation> before_removal = tree.ops;
    std::erase_if(tree.ops, [&](const Operation& op) { return !operation_target_exists(groups, before_removal, op); });
    cover_uncovered_points(tree, points, groups);
    add_branch_operations(tree, groups);
    // Stored once the tree is finished. The change below is noted even when the tree came out the
    // same, so a caller that runs often should ask operation_sync_needed first, or the plan would
    // get a new revision each time.
    state.operation_sync_counts = current_counts(state);
    note_plan_change(state);
}

bool operation_sync_needed(const AppStateRes& state) {
    if (current_counts(state) != state.operation_sync_counts) return true;
    return !state.points.empty() && state.operations.ops.empty();
}
