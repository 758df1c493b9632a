// The measuring plan: the points the NC program measures, in order, with the branch-level blocks
// (distance evaluations, work-offset updates, reports) and where each comes. Built afresh from
// copies on every call, so no caller can change the project through it. Switched-off branches
// (measure_off) contribute neither points nor blocks.
#pragma once
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct AppStateRes;

enum class PlanBranchKind : std::uint8_t { Distance = 0, UpdateWcs = 1, Report = 2 };

struct PlanBranch {
    std::optional<std::size_t> after;  // index of the plan point it follows; absent before any point
    PlanBranchKind kind = PlanBranchKind::Distance;
    std::uint64_t branch_id = 0;
    bool operator==(const PlanBranch&) const = default;
};

struct MeasuringPlan {
    std::vector<ProbePoint> points;  // copies, runtime fields included; may repeat a point
    std::vector<PlanBranch> branches;
    bool operator==(const MeasuringPlan&) const = default;
};

// The plan of the state: with the operations view on (show_operations_panel), the enabled
// operations in list order; otherwise the points in list order with the blocks of
// collect_plan_branches.
[[nodiscard]] MeasuringPlan build_plan_points(const AppStateRes& state);
// Copies of the points, and after the last of them the blocks: every "distance" branch, then every
// "wcs" branch, in list order, then a report for each "measure" branch with report_enabled in the
// order the points first name their branches.
[[nodiscard]] MeasuringPlan collect_plan_branches(const std::vector<ProbePoint>& points,
                                                  const std::vector<PointGroup>& groups);
