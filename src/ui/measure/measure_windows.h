// The measurement tool windows over the viewport: the ring, width, line and distance windows, the
// point approach editor and the branch settings window's tolerance alarm. Each is shown while its
// flag or its pending picks in the state say so; the logic behind every button lives in plan_ops,
// these functions only draw it, handle Esc and closing, and rebuild the point display after a change.
#pragma once

struct AppStateRes;
struct MeshHandles;

// --- All of them, in the frame pass's order (point editor, ring, width, line, distance, branch,
// feature wizard)
// `free_top` is the top of the screen area the docked panels leave free.
void draw_measure_windows(AppStateRes& state, MeshHandles& handles, float free_top);

// --- One window each (each does nothing while its open condition does not hold)
void draw_point_editor_window(AppStateRes& state, MeshHandles& handles, float free_top);
void draw_ring_window(AppStateRes& state, MeshHandles& handles, float free_top);
void draw_width_window(AppStateRes& state, MeshHandles& handles, float free_top);
void draw_line_window(AppStateRes& state, MeshHandles& handles, float free_top);
void draw_distance_window(AppStateRes& state, MeshHandles& handles, float free_top);
// "✏ Dal Düzenle — {}" while `editing_branch` names a branch.
void draw_branch_settings_window(AppStateRes& state, MeshHandles& handles, float free_top);
// "🔎 Özellik Sihirbazı" while `feature_wizard_open` is set.
void draw_feature_wizard_window(AppStateRes& state, MeshHandles& handles, float free_top);

// The limits row of a branch's tolerance alarm: "Alt:" −10 … 0, "Üst:" 0 … 10, three decimals,
// "mm". Values outside the ranges are pulled in when the row is drawn. `changed` when either value
// changed (pulled in or dragged), `released` when a drag or typed entry ended this frame.
struct ToleranceRowEdit {
    bool changed = false;
    bool released = false;
};
ToleranceRowEdit tolerance_limits_row(float& lower, float& upper);
