// The order check of the operation list: an operation that uses measurements or the result of
// another operation must come after them and they must be switched on. Returns Turkish source
// texts for the user (the generation preconditions and the plan panel show them). Pure.
#pragma once
#include "operations/operation_tree.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <string>
#include <vector>

// The messages in the order they first arose, each once; empty when all is in order. Switched-off
// operations and measurements are never examined. Write-offset and report operations depend on the
// measurements of their branch, a distance on the measurements of its two points (none when the
// branch holds a fixed value), a tolerance on the operation whose result it checks.
[[nodiscard]] std::vector<std::string> check_operation_order(const std::vector<Operation>& operations,
                                                             const std::vector<ProbePoint>& points,
                                                             const std::vector<PointGroup>& groups);
