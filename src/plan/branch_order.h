// Branches and the five feature kinds share one id counter and one user-ordered list, branch_order.
#pragma once
#include "basics/vec3.h"

#include <string>
#include <utility>
#include <vector>

struct AppStateRes;

// Raises next_feature_id above every branch and feature id and gives repeated branch ids new ones
// (only branches are repaired; references keep pointing at the first branch with the old id).
void ensure_unique_ids(AppStateRes& state);
// Keeps branch_order in step with the lists: stale and repeated entries dropped, new items
// appended (circles, widths, cylinders, spheres, planes, branches, each in list order).
void sync_branch_order(AppStateRes& state);
// Every feature's name with its reference position, circles first, then widths, cylinders,
// spheres and planes; a lookup by name takes the first match.
[[nodiscard]] std::vector<std::pair<std::string, Vec3>> feature_name_positions(const AppStateRes& state);

// sync_branch_order only when the plan's revision (plan_revision.h) changed since the last call.
void sync_branch_order_for_frame(AppStateRes& state);
