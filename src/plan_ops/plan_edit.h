// Small services on the plan that the shell, the plan panel and the dialogs share.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "project/probe_point.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct AppStateRes;

// The approach and retreat points the point would have without hand-placed positions; a refusal
// when its direction or distance cannot give a path outside the material.
[[nodiscard]] Result<std::pair<Vec3, Vec3>> default_approach_retreat(const ProbePoint& point, float default_approach);
// Removes the point with every reference to its id as one undoable step and logs it; an unknown id
// is logged as an error and changes nothing.
void delete_point(AppStateRes& state, std::uint64_t point_id);
// Removes every point `doomed` accepts and every reference to a removed id that no remaining point
// still carries: the branches' and features' point lists, the collision lists and the Measure
// operations (whose revision is raised). Takes no undo step and logs nothing; returns how many points went.
std::size_t remove_points_where(AppStateRes& state, const std::function<bool(const ProbePoint&)>& doomed);
// Lists every point from index `first` on in the point list of the branch its branch_id names (when
// that branch exists and does not list it yet), so that deleting the branch takes the point along.
void list_points_in_branches(AppStateRes& state, std::size_t first);
// Indices of the branch's points in list order.
[[nodiscard]] std::vector<std::size_t> branch_point_indices(const std::vector<ProbePoint>& points, std::uint64_t branch_id);
