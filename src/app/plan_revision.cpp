/*
 * Gives each state of the plan a revision number and uses it to skip recomputing derived data
 * while the number stays the same. Noted changes bump the revision directly, and a per-frame
 * comparison with a kept copy catches changes to the watched fields that nobody noted. The
 * per-frame functions store the revision they last worked for in plan_keys. With checks switched
 * on they recompute anyway and count the cases where a matching revision hid a change.
 */
#include "app/plan_revision.h"

#include "app/app_state.h"
#include "app/branch_order.h"
#include "app/derived_data.h"
#include "app/operation_sync.h"
#include "app/snapshots.h"
#include "codegen/wcs_branch_rules.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<std::uint64_t> last_revision{0};

// One counter serves all states, so a newly created plan cannot share a revision with an earlier
// one. The first number is 1.
std::uint64_t new_revision() { return last_revision.fetch_add(1) + 1; }

std::atomic<bool> checks_on{false};
std::atomic<std::uint64_t> stale_reads{0};
std::mutex last_mutex;
std::string last_read;

}  // namespace

PlanRevisionKeys::PlanRevisionKeys() : revision(new_revision()) {}

std::uint64_t plan_revision(const AppStateRes& state) { return state.plan_keys.revision; }

void note_plan_change(AppStateRes& state) { state.plan_keys.revision = new_revision(); }

// Drops the remembered keys together with the revision, so nothing computed for the previous plan
// is taken as current.
void start_new_plan(AppStateRes& state) { state.plan_keys = PlanRevisionKeys{}; }

namespace {

// The project's smaller fields, one list for the look and for the copy: `visit(kept, current)` for
// each field while it returns true.
template <class Kept, class Visit>
bool each_watched_field(Kept& kept, const AppStateRes& s, Visit visit) {
    // The chain stops at the first visit that returns false, which ends a comparison early. A
    // field absent from this list is neither compared nor copied, so its changes go unnoticed
    // here.
    return visit(kept.model_path, s.model_path) && visit(kept.model_name, s.model_name) &&
           visit(kept.circles, s.circles) && visit(kept.widths, s.widths) && visit(kept.cylinders, s.cylinders) &&
           visit(kept.spheres, s.spheres) && visit(kept.planes, s.planes) && visit(kept.next_id, s.next_id) &&
           visit(kept.next_feature_id, s.next_feature_id) && visit(kept.params, s.params) &&
           visit(kept.wcs_origin, s.wcs_origin) && visit(kept.wcs_rx, s.wcs_rx) && visit(kept.wcs_ry, s.wcs_ry) &&
           visit(kept.wcs_rz, s.wcs_rz) && visit(kept.groups, s.groups) && visit(kept.feature_tols, s.feature_tols) &&
           visit(kept.saved_code_digest, s.saved_code_digest) && visit(kept.model_digest, s.model_digest) &&
           visit(kept.branch_order, s.branch_order) && visit(kept.active_group, s.active_group) &&
           visit(kept.wcs_zero_set, s.wcs_zero_set);
}

bool same_watched_fields(const SavedProject& kept, const AppStateRes& s) {
    return each_watched_field(kept, s, [](const auto& a, const auto& b) { return a == b; });
}

std::shared_ptr<const SavedProject> watched_fields_of(const AppStateRes& s) {
    auto kept = std::make_shared<SavedProject>();
    each_watched_field(*kept, s, [](auto& a, const auto& b) {
        a = b;
        return true;
    });
    return kept;
}

}  // namespace

bool notice_unnoted_plan_change(AppStateRes& state) {
    const std::shared_ptr<const SavedProject>& kept = state.plan_keys.watched_fields;
    if (kept && same_watched_fields(*kept, state)) return false;
    // The first look only learns the fields: the revision is new with the state.
    const bool changed = kept != nullptr;
    if (changed) note_plan_change(state);
    state.plan_keys.watched_fields = watched_fields_of(state);
    return changed;
}

void refresh_derived_plan_data_for_frame(AppStateRes& state) {
    // Must run before the key is built, otherwise an unnoted edit would leave the old revision in
    // it and the refresh would be skipped.
    notice_unnoted_plan_change(state);
    const std::array<std::uint64_t, 2> key{plan_revision(state), state.model_load_count};
    const bool current = state.plan_keys.derived_data == key;
    if (!current || plan_revision_checks()) {
        update_point_clearances(state);
        refresh_wcs_branches(state, check_wcs_branch);
        // Read again because the two steps may note changes. If they raise revision 7 to 9,
        // storing 9 lets the next frame match; storing 7 would repeat the work.
        const std::uint64_t after = plan_revision(state);
        // The key claimed nothing had changed, yet recomputing changed the plan: some edit did not
        // raise the revision.
        if (current && after != key[0]) count_stale_plan_read("point clearances and work-offset methods");
        // Their own changes gave the plan a new revision: what they wrote is what it stands for.
        state.plan_keys.derived_data = std::array<std::uint64_t, 2>{after, state.model_load_count};
    }
    // Stands outside the revision test, so the need for a sync is asked in each frame.
    if (operation_sync_needed(state)) sync_operations(state);
}

void sync_branch_order_for_frame(AppStateRes& state) {
    const std::uint64_t revision = plan_revision(state);
    const bool current = state.plan_keys.branch_order == revision;
    // In check mode the work is repeated despite a matching revision, to find out whether it would
    // have changed anything.
    if (current && !plan_revision_checks()) return;
    sync_branch_order(state);
    const std::uint64_t after = plan_revision(state);
    if (current && after != revision) count_stale_plan_read("branch order");
    state.plan_keys.branch_order = after;
}

bool has_unsaved_changes_for_frame(const AppStateRes& state) {
    // A plan without points and groups has nothing to lose, whatever the saved digest says.
    if (state.points.empty() && state.groups.empty()) return false;
    if (!state.saved_project_digest) return true;
    const std::uint64_t revision = plan_revision(state);
    const auto& last = state.plan_keys.digest;
    std::uint64_t digest = 0;
    // The digest is reused for the same revision, which spares digesting the whole project in each
    // frame.
    if (last && last->first == revision && !plan_revision_checks()) {
        digest = last->second;
    } else {
        digest = state_project_digest(state);
        // Compared before the assignment below, since last refers to the pair that is overwritten
        // there.
        if (last && last->first == revision && digest != last->second) count_stale_plan_read("project digest");
        state.plan_keys.digest = std::pair{revision, digest};
    }
    return *state.saved_project_digest != digest;
}

void set_plan_revision_checks(bool on) { checks_on = on; }

bool plan_revision_checks() { return checks_on; }

void count_stale_plan_read(const char* what) {
    if (!checks_on) return;
    stale_reads += 1;
    // The counter is atomic, but the string needs the lock against a simultaneous read or reset.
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
