/*
 * Gives each state a plan revision and replaces it when a change is noted or noticed. Noticing
 * works by comparing the state with a copy of selected fields kept in its plan_keys. The count and
 * name of stale reads are separate from that: they belong to the whole process, and may be used
 * from several threads.
 */
#include "plan/plan_revision.h"

#include "app/app_state.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> checks_on{false};
std::atomic<std::uint64_t> stale_reads{0};
// Guards only last_read; the flag and the counter are atomic. The counter is raised before the
// text is stored, so a reader in between can see the new count with the older text.
std::mutex last_mutex;
std::string last_read;

}  // namespace

std::uint64_t plan_revision(const AppStateRes& state) { return state.plan_keys.revision; }

void note_plan_change(AppStateRes& state) { state.plan_keys.revision = new_plan_revision(); }

// Replacing all keys also drops the watched copy, so the next notice_unnoted_plan_change learns
// the fields again without reporting a change.
void start_new_plan(AppStateRes& state) { state.plan_keys = PlanRevisionKeys{}; }

namespace {

// The project's smaller fields, one list for the look and for the copy: `visit(kept, current)` for
// each field while it returns true.
template <class Kept, class Visit>
bool each_watched_field(Kept& kept, const AppStateRes& s, Visit visit) {
    // A field left out here is neither compared nor copied, so a change to it goes unnoticed. The
    // points are not in the list; their changes need note_plan_change.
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
    // The chain of && ends at the first field that differs.
    return each_watched_field(kept, s, [](const auto& a, const auto& b) { return a == b; });
}

std::shared_ptr<const SavedProject> watched_fields_of(const AppStateRes& s) {
    auto kept = std::make_shared<SavedProject>();
    each_watched_field(*kept, s, [](auto& a, const auto& b) {
        // Returns true so that the chain runs on and copies each field.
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
    // `kept` refers to the very pointer replaced on the next line, so `changed` has to be worked
    // out before that.
    if (changed) note_plan_change(state);
    state.plan_keys.watched_fields = watched_fields_of(state);
    return changed;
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
