/*
 * Captures the project part of the application state as one record, puts it back, and builds undo,
 * redo and the unsaved-changes check on that pair. Each stack of snapshots has a parallel list of
 * the results shown at each step, matched by position and used only while the sizes agree. A push
 * comes before the change it protects. Undo and redo exchange the current state for the top
 * snapshot, while rolling back withdraws the newest push and needs the lists that push set aside.
 */
#include "app/snapshots.h"

#include "app/app_state.h"
#include "plan/plan_revision.h"
#include "project/project_digest.h"

#include <algorithm>

// A field copied here needs its counterpart in restore_snapshot, or undo would leave it at its
// newer value.
SavedProject capture_snapshot(const AppStateRes& s) {
    SavedProject p;
    p.version = kProjectFormatVersion;
    p.model_path = s.model_path;
    p.model_name = s.model_name;
    p.points = s.points;
    p.circles = s.circles;
    p.widths = s.widths;
    p.cylinders = s.cylinders;
    p.spheres = s.spheres;
    p.planes = s.planes;
    p.next_id = s.next_id;
    p.next_feature_id = s.next_feature_id;
    p.params = s.params;
    p.wcs_origin = s.wcs_origin;
    p.wcs_rx = s.wcs_rx;
    p.wcs_ry = s.wcs_ry;
    p.wcs_rz = s.wcs_rz;
    p.groups = s.groups;
    p.saved_code = s.saved_code;
    p.run_history = s.run_history;
    p.feature_tols = s.feature_tols;
    p.saved_code_digest = s.saved_code_digest;
    p.model_digest = s.model_digest;
    p.operations = s.operations;
    p.branch_order = s.branch_order;
    p.active_group = s.active_group;
    p.wcs_zero_set = stored_wcs_zero_flag(s.wcs_zero_set, s.wcs_origin);
    return p;
}

// Leaves current_results and shown_code as they stand, since the snapshot does not hold them;
// move_between brings them into line afterwards.
void restore_snapshot(SavedProject p, AppStateRes& s) {
    note_plan_change(s);
    s.model_path = std::move(p.model_path);
    s.model_name = std::move(p.model_name);
    s.points = std::move(p.points);
    s.circles = std::move(p.circles);
    s.widths = std::move(p.widths);
    s.cylinders = std::move(p.cylinders);
    s.spheres = std::move(p.spheres);
    s.planes = std::move(p.planes);
    s.next_id = p.next_id;
    s.next_feature_id = p.next_feature_id;
    s.params = std::move(p.params);
    s.wcs_origin = p.wcs_origin;
    s.wcs_rx = p.wcs_rx;
    s.wcs_ry = p.wcs_ry;
    s.wcs_rz = p.wcs_rz;
    s.groups = std::move(p.groups);
    s.saved_code = std::move(p.saved_code);
    s.run_history = std::move(p.run_history);
    s.feature_tols = std::move(p.feature_tols);
    s.saved_code_digest = p.saved_code_digest;
    s.model_digest = p.model_digest;
    s.operations = std::move(p.operations);
    s.branch_order = std::move(p.branch_order);
    s.active_group = p.active_group;
    // The lists of `p` have been moved out by now, so this call may rest only on values that were
    // copied above, such as the origin.
    s.wcs_zero_set = wcs_zero_defined(p);
}

void push_undo(AppStateRes& state) { push_undo_snapshot(state, capture_snapshot(state)); }

void push_undo_snapshot(AppStateRes& state, SavedProject snapshot) {
    // The shown runs travel beside the snapshots; should the two ever part, they start again from here.
    if (state.undo_shown_results.size() != state.undo_stack.size()) {
        state.undo_shown_results.assign(state.undo_stack.size(), state.current_results);
    }
    state.undo_dropped_by_push.clear();
    state.undo_shown_dropped_by_push.clear();
    // Makes room for one more step: at a limit of N with N steps held, drop is N - (N - 1) = 1,
    // and the push below brings the stack back to N. The oldest steps are set aside, not lost, so
    // that roll_back_push can return them to the front.
    if (state.undo_stack.size() >= max_undo_snapshots) {
        const auto drop = static_cast<std::ptrdiff_t>(state.undo_stack.size() - (max_undo_snapshots - 1));
        state.undo_dropped_by_push.assign(std::make_move_iterator(state.undo_stack.begin()),
                                          std::make_move_iterator(state.undo_stack.begin() + drop));
        state.undo_stack.erase(state.undo_stack.begin(), state.undo_stack.begin() + drop);
        state.undo_shown_dropped_by_push.assign(state.undo_shown_results.begin(), state.undo_shown_results.begin() + drop);
        state.undo_shown_results.erase(state.undo_shown_results.begin(), state.undo_shown_results.begin() + drop);
    }
    state.undo_stack.push_back(std::move(snapshot));
    state.undo_shown_results.push_back(state.current_results);
    // The redo steps are kept for roll_back_push as well. A moved-from vector has no promised
    // content, hence the explicit clear.
    state.redo_before_push = std::move(state.redo_stack);
    state.redo_shown_before_push = std::move(state.redo_shown_results);
    state.redo_stack.clear();
    state.redo_shown_results.clear();
    state.undo_revision += 1;
    // The change the step was taken for follows at once.
    note_plan_change(state);
}

namespace {

using ShownRuns = std::vector<std::optional<MeasurementRun>>;

// The results shown with the step restored: the run kept beside its snapshot. A run the restored
// history no longer holds (an import taken back) is never left on screen.
void restore_shown_results(AppStateRes& state, std::optional<std::optional<MeasurementRun>> shown) {
    // The outer optional says whether a run was recorded for this step, the inner one whether any
    // results were on screen then. Without a record, the current run stays if the restored history
    // holds it; otherwise the newest run of that history is shown, or nothing when the history is
    // empty.
    if (!shown) {
        const bool kept = state.current_results && std::find(state.run_history.begin(), state.run_history.end(),
                                                             *state.current_results) != state.run_history.end();
        if (kept || !state.current_results) return;
        shown = state.run_history.empty() ? std::nullopt : std::optional<MeasurementRun>(state.run_history.back());
    }
    // An unchanged run keeps its best fit; a different one must not be shown with the fit of the
    // run before it.
    if (*shown == state.current_results) return;
    state.current_results = std::move(*shown);
    state.best_fit.reset();
    state.best_fit_mode.reset();
}

// Shared by undo and redo, which differ only in which stack is `from`. False, with the state
// untouched, when there is no step to take.
bool move_between(std::vector<SavedProject>& from, std::vector<SavedProject>& to, ShownRuns& from_shown,
                  ShownRuns& to_shown, AppStateRes& state) {
    if (from.empty()) return false;
    std::optional<std::optional<MeasurementRun>> shown;
    if (from_shown.size() == from.size()) {
        shown = std::move(from_shown.back());
        from_shown.pop_back();
    } else {
        // Entries can no longer be matched to snapshots, so none is used. On the undo side, the
        // next push rebuilds the list if the sizes still differ.
        from_shown.clear();
    }
    SavedProject target = std::move(from.back());
    from.pop_back();
    // The sizes have to be compared before the snapshot is pushed, while both still count the same
    // steps.
    if (to_shown.size() == to.size()) to_shown.push_back(state.current_results);
    to.push_back(capture_snapshot(state));
    // Both this comparison and the capture above must precede the restore, which overwrites the
    // state and empties `target`.
    const bool edit_changes = target.saved_code != state.saved_code;
    restore_snapshot(std::move(target), state);
    restore_shown_results(state, std::move(shown));
    // The code window shows the program the user works with: the saved edit, else the generated one.
    if (edit_changes) state.shown_code = state.saved_code ? state.saved_code : state.generated_code;
    state.undo_revision += 1;
    return true;
}

// Once a step is undone or redone, the newest push is history: nothing of it may be rolled back.
void forget_push(AppStateRes& state) {
    state.redo_before_push.clear();
    state.undo_dropped_by_push.clear();
    state.redo_shown_before_push.clear();
    state.undo_shown_dropped_by_push.clear();
}

} // namespace

bool undo(AppStateRes& state) {
    forget_push(state);
    return move_between(state.undo_stack, state.redo_stack, state.undo_shown_results, state.redo_shown_results, state);
}
bool redo(AppStateRes& state) {
    forget_push(state);
    return move_between(state.redo_stack, state.undo_stack, state.redo_shown_results, state.undo_shown_results, state);
}

// Withdraws the newest push without leaving a redo step. Call it before any undo or redo: those
// empty the set-aside lists, and the redo stack would then be replaced by an empty one.
void roll_back_push(AppStateRes& state) {
    if (state.undo_stack.empty()) return;
    SavedProject snapshot = std::move(state.undo_stack.back());
    state.undo_stack.pop_back();
    // The snapshot is already popped, so a list in step with the stack is one longer here.
    if (state.undo_shown_results.size() == state.undo_stack.size() + 1) state.undo_shown_results.pop_back();
    state.undo_stack.insert(state.undo_stack.begin(), std::make_move_iterator(state.undo_dropped_by_push.begin()),
                            std::make_move_iterator(state.undo_dropped_by_push.end()));
    state.undo_shown_results.insert(state.undo_shown_results.begin(), state.undo_shown_dropped_by_push.begin(),
                                    state.undo_shown_dropped_by_push.end());
    state.redo_stack = std::move(state.redo_before_push);
    state.redo_shown_results = std::move(state.redo_shown_before_push);
    forget_push(state);
    restore_snapshot(std::move(snapshot), state);
    state.undo_revision += 1;
}

std::uint64_t state_project_digest(const AppStateRes& state) { return project_digest(capture_snapshot(state)); }

bool has_unsaved_changes(const AppStateRes& state) {
    // A project without points and groups has nothing worth saving, whatever digest is stored.
    if (state.points.empty() && state.groups.empty()) return false;
    return !state.saved_project_digest || *state.saved_project_digest != state_project_digest(state);
}

// Gives the answer of has_unsaved_changes without hashing the project on every call: the digest is
// kept with the plan revision it was computed at. This relies on the revision moving with each
// change the digest covers.
bool has_unsaved_changes_for_frame(const AppStateRes& state) {
    if (state.points.empty() && state.groups.empty()) return false;
    if (!state.saved_project_digest) return true;
    const std::uint64_t revision = plan_revision(state);
    const auto& last = state.plan_keys.digest;
    std::uint64_t digest = 0;
    // With checks on, the kept digest is not used but compared. If revision 7 holds digest A and
    // the state now hashes to B, a change went by without a new revision; it is counted as stale,
    // and B replaces A.
    if (last && last->first == revision && !plan_revision_checks()) {
        digest = last->second;
    } else {
        digest = state_project_digest(state);
        if (last && last->first == revision && digest != last->second) count_stale_plan_read("project digest");
        state.plan_keys.digest = std::pair{revision, digest};
    }
    return *state.saved_project_digest != digest;
}
