#include "app/derived_data.h"

#include "app/app_state.h"
#include "app/branch_order.h"
#include "app/snapshots.h"

std::uint64_t refresh_and_mark_saved(AppStateRes& state) {
    // TODO(issue 6): clearances, WCS branch methods and the operation sync come first.
    sync_branch_order(state);
    const std::uint64_t digest = state_project_digest(state);
    state.saved_project_digest = digest;
    return digest;
}
