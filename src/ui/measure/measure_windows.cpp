/*
 * Draws the measurement windows one after another with the same arguments; each decides for itself
 * whether it shows, and later ones see state changes made by earlier ones.
 */
#include "ui/measure/measure_windows.h"

void draw_measure_windows(AppStateRes& state, MeshHandles& handles, float free_top) {
    draw_point_editor_window(state, handles, free_top);
    draw_ring_window(state, handles, free_top);
    draw_width_window(state, handles, free_top);
    draw_line_window(state, handles, free_top);
    draw_distance_window(state, handles, free_top);
    draw_branch_settings_window(state, handles, free_top);
    draw_feature_wizard_window(state, handles, free_top);
}
