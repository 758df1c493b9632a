/*
 * Carries what the user asked for in the plan tree over into the plan. start_tree_requests hands
 * out copies of the rename state, and apply_tree_requests later works through the filled requests
 * and writes to the state. Points are looked up by id right before use, because the deletions
 * ahead of them can shift list positions. The returned flag gathers the steps that call for new
 * point graphics.
 */
#include "plan_ops/tree_requests.h"

#include "plan/plan_revision.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/plan_items.h"

TreeRequests start_tree_requests(const AppStateRes& state) {
    TreeRequests requests;
    requests.rename_target = state.rename_target;
    // Typing changes this copy; apply_rename_requests writes it back, so an open rename keeps its
    // text into the next frame.
    requests.rename_text = state.rename_text;
    requests.rename_focus_pending = state.rename_focus_pending;
    return requests;
}

namespace {

// Where the point with this id stands in the list now, if it is still there.
std::optional<std::size_t> point_index(const AppStateRes& state, std::uint64_t point_id) {
    for (std::size_t i = 0; i < state.points.size(); ++i) {
        if (state.points[i].id == point_id) return i;
    }
    return std::nullopt;
}

void apply_rename_requests(AppStateRes& state, const TreeRequests& requests) {
    // One case applies per call, and a start comes before a commit. With neither, an open rename
    // takes over the typed text, and the focus stays pending until the field reports having taken
    // it.
    if (requests.rename_start_request) {
        state.rename_target = requests.rename_start_request->entry;
        state.rename_text = requests.rename_start_request->text;
        state.rename_focus_pending = true;
    } else if (requests.rename_commit_request) {
        rename_plan_entry(state, requests.rename_commit_request->entry, requests.rename_commit_request->text);
        state.rename_target.reset();
        state.rename_focus_pending = false;
    } else if (state.rename_target) {
        state.rename_text = requests.rename_text;
        if (requests.rename_focus_taken) state.rename_focus_pending = false;
    }
}

}  // namespace

bool apply_tree_requests(AppStateRes& state, const TreeRequests& requests, const OpenPointEditor& open_point_editor) {
    bool rebuild_points = false;
    if (requests.delete_request) {
        delete_plan_entry(state, *requests.delete_request);
        rebuild_points = true;
    }
    if (requests.move_request) move_plan_entry(state, requests.move_request->entry, requests.move_request->step);
    if (requests.activate_request) {
        // active_group is written directly below, so the change is noted here.
        note_plan_change(state);
        state.active_group = *requests.activate_request;
    }
    if (requests.toggle_measure_request) {
        toggle_branch_measure(state, *requests.toggle_measure_request);
        rebuild_points = true;
    }
    if (requests.branch_settings_request) open_branch_settings(state, *requests.branch_settings_request);
    if (requests.edit_circle_request) open_circle_editor(state, *requests.edit_circle_request);
    // The outer optional says that a request was made; an empty selection inside it clears the
    // current one.
    if (requests.select_request) state.selection = requests.select_request->selection;
    apply_rename_requests(state, requests);
    if (requests.delete_point_request) {
        delete_point(state, *requests.delete_point_request);
        rebuild_points = true;
    }
    // Calling an empty std::function would throw, hence the second test. A point deleted just
    // above is no longer found, and no editor opens.
    if (requests.edit_point_request && open_point_editor) {
        if (const auto index = point_index(state, *requests.edit_point_request)) open_point_editor(state, *index);
    }
    if (requests.cycle_direction_request) {
        if (const auto index = point_index(state, *requests.cycle_direction_request)) cycle_point_direction(state, *index);
        rebuild_points = true;
    }
    return rebuild_points;
}
