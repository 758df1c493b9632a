/*
 * Puts the state back to an empty project so that another model or project can be put in its
 * place. Results, picks, collision lists and undo entries refer to points and features by id or
 * position, so they are emptied together with the plan they describe. A field added to the state
 * that depends on the plan needs a line here too, or it carries over into the next project.
 */
#include "app/project_state.h"

#include "app/app_state.h"
#include "plan/plan_revision.h"

void clear_project_state(AppStateRes& s) {
    // Everything kept by revision counts as out of date from here on, so values worked out for the
    // old plan are not taken for the emptied one.
    note_plan_change(s);
    if (s.point_cloud) {
        s.point_cloud.reset();
        // Raised only when a cloud was really dropped; without one there is nothing to redraw.
        s.cloud_revision += 1;
    }
    s.generated_plan_digest.reset();
    s.saved_code_digest.reset();
    s.model_digest.reset();
    s.points.clear();
    s.circles.clear();
    // Point and feature ids restart at 0, so everything that names them goes too: widths, the
    // saved NC edit, the measurement runs and the feature tolerances.
    s.widths.clear();
    s.saved_code.reset();
    s.run_history.clear();
    s.feature_tols.clear();
    s.cylinders.clear();
    s.spheres.clear();
    s.planes.clear();
    s.groups.clear();
    s.branch_order.clear();
    s.collision_point_ids.clear();
    s.program_collision_lines.clear();
    s.sim_collision_point_ids.clear();
    s.active_group.reset();
    // Safe to restart only because the containers holding the old ids are emptied in the same
    // call.
    s.next_id = 0;
    s.next_feature_id = 0;
    s.generated_code.reset();
    s.shown_code.reset();
    s.generated_program.reset();
    s.code_window_open = false;
    s.collision_confirm_open = false;
    s.show_ring_window = false;
    s.show_width_window = false;
    s.show_line_window = false;
    s.feature_wizard_open = false;
    s.new_branch_open = false;
    s.params_changed = false;
    s.operations.ops.clear();
    // Operation ids start at 1, unlike the point and feature ids above.
    s.operations.next_operation_id = 1;
    s.operations.schema_version = 1;
    s.operation_sync_counts = {};
    // The shown results and their fit belong to the plan being replaced: their point numbers would
    // name other points of the new plan.
    s.current_results.reset();
    s.results_import_failure.reset();
    s.best_fit.reset();
    s.best_fit_mode.reset();
    s.show_fit_deviations = false;
    s.result_status.clear();
    s.result_status_inputs = {};
    // Counted up instead of set back to 0: a reader that remembers the last value sees a
    // difference, while a reset could land on the number it already holds.
    s.point_revision += 1;
    s.selection.reset();
    s.editing_point_id.reset();

    // Picked positions and their normals live in parallel lists, so each pair is cleared together;
    // clearing one alone would leave them with different lengths.
    s.circle_picks.clear();
    s.circle_pick_normals.clear();
    s.width_clicks.clear();
    s.width_normals.clear();
    s.line_picks.clear();
    s.line_normals.clear();
    s.distance_points.clear();
    s.distance_normals.clear();
    s.pending_picks.clear();
    s.pending_pick_normals.clear();
    s.ring_edit_id.reset();
    s.ring_z_override.reset();
    s.ring_radius_override.reset();
    s.ring_angle_step.reset();
    s.ring_contact_text.clear();
    s.ring_depth_from_edge.reset();
    s.width_height_override.reset();
    s.grid_drag.reset();
    s.grid_preview.clear();
    s.last_face_normal.reset();
    s.selected_face.reset();
    s.hovered_face.reset();
    s.hover_fit.reset();
    s.hover_fit_triangle.reset();
    s.hover_fit_surface.clear();
    s.wizard_fit.reset();
    s.wcs_pick_armed = false;
    s.generation_messages.clear();
    s.show_generation_messages = false;

    // The new-branch wizard starts over: every input back to its first value.
    s.new_branch_purpose.clear();
    s.new_branch_axis_mode.clear();
    s.new_branch_wcs_register = "G54";
    s.new_branch_wcs_method = "point";
    s.new_branch_wcs_axes = "XYZ";
    s.new_branch_axes_chosen = false;
    s.new_branch_frame.reset();
    s.wizard_point_count = 0;
    s.wizard_start_angle = 0.0f;
    s.wizard_height_offset = 0.0f;
    s.wizard_spread_radius = 0.0f;
    s.wizard_hole = false;
    s.rename_target.reset();
    s.rename_text.clear();
    s.editing_branch.reset();

    // Without a path, save_project_to_known_path does nothing, so the next plan cannot overwrite
    // the previous project's file until a path is set again.
    s.project_path.reset();
    s.wcs_origin = {0.0f, 0.0f, 0.0f};
    s.wcs_zero_set = false;
    s.wcs_rx = 0.0f;
    s.wcs_ry = 0.0f;
    s.wcs_rz = 0.0f;
    // The undo and redo stacks go along with their companion lists of shown results and dropped
    // entries. An entry left behind would bring back part of the old project.
    s.undo_stack.clear();
    s.redo_stack.clear();
    s.redo_before_push.clear();
    s.undo_dropped_by_push.clear();
    s.undo_shown_results.clear();
    s.redo_shown_results.clear();
    s.undo_shown_dropped_by_push.clear();
    s.redo_shown_before_push.clear();
}
