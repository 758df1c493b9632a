// Small services on the plan that the shell, the plan panel and the dialogs share.
#pragma once
#include "app/result.h"
#include "app/vec3.h"
#include "project/probe_point.h"

#include <cstdint>
#include <utility>
#include <vector>

struct AppStateRes;

// The approach and retreat points the point would have without hand-placed positions; a refusal
// when its direction or distance cannot give a path outside the material.
[[nodiscard]] Result<std::pair<Vec3, Vec3>> default_approach_retreat(const ProbePoint& point, float default_approach);
// Removes the point as one undoable step and logs it (also for an unknown id).
void delete_point(AppStateRes& state, std::uint64_t point_id);
// Indices of the branch's points in list order.
[[nodiscard]] std::vector<std::size_t> branch_point_indices(const std::vector<ProbePoint>& points, std::uint64_t branch_id);
