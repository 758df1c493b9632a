// Keeps the operation tree in step with branches and points: stale point ids and operations
// without a target removed, missing Measure, Distance, UpdateWcs and Report operations added.
// Operations never change their ids here; new ones take next_operation_id (0 counting as 1).
#pragma once
#include "operations/operation_tree.h"
#include "project/branches.h"

#include <vector>

struct AppStateRes;

// Whether the operation still has a target: a Measure its points and branch, an UpdateWcs,
// Distance or Report a branch of the matching purpose (a Report also a Measure operation of that
// branch with points in `before_removal`), a Tolerance its producer in `before_removal`.
[[nodiscard]] bool operation_target_exists(const std::vector<PointGroup>& groups,
                                           const std::vector<Operation>& before_removal, const Operation& operation);
// Brings the tree in step and stores operation_sync_counts.
void sync_operations(AppStateRes& state);
// True when the point, branch, next_id, next_feature_id or report-branch count differs from the
// last sync, or when there are points and no operations.
[[nodiscard]] bool operation_sync_needed(const AppStateRes& state);
