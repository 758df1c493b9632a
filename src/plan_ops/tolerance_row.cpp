/*
 * Looks up a branch by id and copies its alarm fields into a view; an unknown id and a branch of
 * another purpose give the same empty answer.
 */
#include "plan_ops/tolerance_row.h"

#include "app/app_state.h"
#include "plan/plan_lookup.h"

std::optional<ToleranceAlarmView> tolerance_alarm_view(const AppStateRes& state, std::uint64_t branch_id) {
    const PointGroup* branch = first_branch(state.groups, branch_id);
    if (branch == nullptr || branch->purpose != "measure") return std::nullopt;
    ToleranceAlarmView view{branch->tol_alarm, std::nullopt};
    if (branch->tol_alarm) view.limits = ToleranceLimits{branch->tol_lower, branch->tol_upper};
    return view;
}
