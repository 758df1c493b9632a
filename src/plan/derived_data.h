// Plan data derived from the rest of the plan and from the loaded model, refreshed every frame
// and after a save or open: point clearances, work-offset branch methods, and the full refresh
// that ends in the clean project digest. The operation tree sync is in operation_sync.h.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "plan/wcs_branch_derivation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct AppStateRes;
struct LoadedMesh;


// --- Clearances
// The ray parameter of the nearest model hit from `origin` along the unit `direction`, or nothing.
using ModelRayDistance = std::function<std::optional<float>(Vec3 origin, Vec3 direction)>;
// Recomputes the clearance of every point whose key (position, outward vector, stylus radius)
// changed, and raises point_revision once when any was: the free distance along the outward
// vector to the next model surface, less the stylus radius and 1 mm, at least 0.3; +infinity for
// ring points, points without direction and open space. Without a model nothing changes.
void update_point_clearances(AppStateRes& state);
// The same with the rays answered by `ray` instead of the loaded model (whose box still sets the
// ray start offset, and whose absence still means nothing is done).
void update_point_clearances(AppStateRes& state, const ModelRayDistance& ray);

// --- Work-offset branches
// The work-offset rules of one "wcs" branch: its method and axes, or the text of the rule its
// measurements break. Reads only.
using WcsBranchCheck = std::function<Result<WcsBranchDerivation>(const AppStateRes& state, std::uint64_t branch_id)>;
// Stores the derived method of every "wcs" branch and, where wcs_axes_auto is set, its axes; a
// refused branch keeps what it has.
void refresh_wcs_branches(AppStateRes& state, const WcsBranchCheck& check_wcs_branch);

// --- Refreshes
// The frame pass's refresh, in its order: clearances, work-offset branches (by `check_wcs_branch`
// of the work-offset branch rules when no check is given), then the operation sync when
// operation_sync_needed holds.
void refresh_derived_plan_data(AppStateRes& state, const WcsBranchCheck& check_wcs_branch);
// After a project was saved or opened: the refresh above and the branch order; then stores the
// project digest as the clean one and returns it.
std::uint64_t refresh_and_mark_saved(AppStateRes& state, const WcsBranchCheck& check_wcs_branch = {});

// --- The frame's refresh, keyed on the plan's revision (plan_revision.h)
// notice_unnoted_plan_change, then the clearances, work-offset methods and the operation sync of
// refresh_derived_plan_data: the first two only when the revision or the model changed since the
// last call.
void refresh_derived_plan_data_for_frame(AppStateRes& state);
