#include "app/plan_revision.h"

#include "app/app_state.h"
#include "app/branch_order.h"
#include "app/derived_data.h"
#include "app/operation_sync.h"
#include "app/snapshots.h"
#include "codegen/wcs_branch_rules.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// What the frame last worked out for one state, by the revision it was worked out for.
struct PlanKeys {
    std::uint64_t revision = 0;
    std::optional<std::array<std::uint64_t, 2>> derived_data;  // revision, model load count
    std::optional<std::uint64_t> branch_order;                 // revision
    std::optional<std::pair<std::uint64_t, std::uint64_t>> digest;  // revision, project digest
};

std::atomic<std::uint64_t> last_revision{0};
std::mutex table_mutex;
std::unordered_map<const AppStateRes*, PlanKeys> table;

std::uint64_t new_revision() { return last_revision.fetch_add(1) + 1; }

PlanKeys& keys_of(const AppStateRes& state) {
    const auto [at, added] = table.try_emplace(&state);
    if (added) at->second.revision = new_revision();
    return at->second;
}

std::atomic<bool> checks_on{false};
std::atomic<std::uint64_t> stale_reads{0};
std::mutex last_mutex;
std::string last_read;

}  // namespace

std::uint64_t plan_revision(const AppStateRes& state) {
    const std::lock_guard lock(table_mutex);
    return keys_of(state).revision;
}

void note_plan_change(AppStateRes& state) {
    const std::lock_guard lock(table_mutex);
    keys_of(state).revision = new_revision();
}

void start_new_plan(AppStateRes& state) {
    const std::lock_guard lock(table_mutex);
    table.insert_or_assign(&state, PlanKeys{new_revision(), {}, {}, {}});
}

void refresh_derived_plan_data_for_frame(AppStateRes& state) {
    const std::array<std::uint64_t, 2> key{plan_revision(state), state.model_load_count};
    std::optional<std::array<std::uint64_t, 2>> last;
    {
        const std::lock_guard lock(table_mutex);
        last = keys_of(state).derived_data;
    }
    const bool current = last == key;
    if (!current || plan_revision_checks()) {
        update_point_clearances(state);
        refresh_wcs_branches(state, check_wcs_branch);
        const std::uint64_t after = plan_revision(state);
        if (current && after != key[0]) count_stale_plan_read("point clearances and work-offset methods");
        // Their own changes gave the plan a new revision: what they wrote is what it stands for.
        const std::lock_guard lock(table_mutex);
        keys_of(state).derived_data = std::array<std::uint64_t, 2>{after, state.model_load_count};
    }
    if (operation_sync_needed(state)) sync_operations(state);
}

void sync_branch_order_for_frame(AppStateRes& state) {
    const std::uint64_t revision = plan_revision(state);
    std::optional<std::uint64_t> last;
    {
        const std::lock_guard lock(table_mutex);
        last = keys_of(state).branch_order;
    }
    const bool current = last == revision;
    if (current && !plan_revision_checks()) return;
    sync_branch_order(state);
    const std::uint64_t after = plan_revision(state);
    if (current && after != revision) count_stale_plan_read("branch order");
    const std::lock_guard lock(table_mutex);
    keys_of(state).branch_order = after;
}

bool has_unsaved_changes_for_frame(const AppStateRes& state) {
    if (state.points.empty() && state.groups.empty()) return false;
    if (!state.saved_project_digest) return true;
    const std::uint64_t revision = plan_revision(state);
    std::optional<std::pair<std::uint64_t, std::uint64_t>> last;
    {
        const std::lock_guard lock(table_mutex);
        last = keys_of(state).digest;
    }
    std::uint64_t digest = 0;
    if (last && last->first == revision && !plan_revision_checks()) {
        digest = last->second;
    } else {
        digest = state_project_digest(state);
        if (last && last->first == revision && digest != last->second) count_stale_plan_read("project digest");
        const std::lock_guard lock(table_mutex);
        keys_of(state).digest = std::pair{revision, digest};
    }
    return *state.saved_project_digest != digest;
}

void set_plan_revision_checks(bool on) { checks_on = on; }

bool plan_revision_checks() { return checks_on; }

void count_stale_plan_read(const char* what) {
    if (!checks_on) return;
    stale_reads += 1;
    const std::lock_guard lock(last_mutex);
    last_read = what;
}

std::uint64_t stale_plan_reads() { return stale_reads; }

std::string last_stale_plan_read() {
    const std::lock_guard lock(last_mutex);
    return last_read;
}

void reset_stale_plan_reads() {
    stale_reads = 0;
    const std::lock_guard lock(last_mutex);
    last_read.clear();
}
