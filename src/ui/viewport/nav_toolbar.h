// The navigation toolbar at the viewport's lower right corner, with its view style and grid popups,
// and the view menu the view cube opens. Every control writes straight into the state; what each
// one does lives in view_controls.h.
#pragma once
#include <imgui.h>

struct AppStateRes;
struct MeshHandles;
struct ViewportRect;

// Paints toolbar icon 0..8 (orbit, look-at, pan, zoom, zoom in, zoom out, fit, grid, view style).
void paint_nav_icon(ImDrawList* painter, ImVec2 centre, int icon, ImU32 color);
struct NavButtonResponse {
    bool clicked = false;
    bool hovered = false;
};
// One toolbar button, 32 × 30 points (40 × 30 with the drop-down mark); the tooltip is translated.
NavButtonResponse nav_icon_button(const char* id, int icon, bool selected, bool drop_down, const char* turkish_tooltip);

// The rows of the view menu; rows that close the menu do so only in the context menu.
void view_menu(AppStateRes& state, bool in_context_menu);
// The grid section: on/off, spacing and the model's edge lines.
void grid_settings_rows(AppStateRes& state);
// The view style popup's contents: render mode, projection, quality switches and opacity.
void view_style_popup(AppStateRes& state, MeshHandles& handles);
// The toolbar row, drawn into the current window; in two rows (the zoom buttons ending the first)
// where the viewport is too narrow for one.
void navigation_toolbar(AppStateRes& state, MeshHandles& handles, bool two_rows = false);
// The toolbar's floating frame where viewport_overlay_layout puts it: its top left corner at
// (right − 374, bottom − 46) of a viewport wide enough for one row.
// Begins a floating bar over the viewport in the toolbar's frame (light fill, grey outline, corner
// radius 7) at `position`, anchored by `pivot` (0..1 of its size); always followed by ImGui::End.
bool begin_viewport_bar(const char* window_id, ImVec2 position, ImVec2 pivot);
void draw_navigation_toolbar(AppStateRes& state, MeshHandles& handles, const ViewportRect& viewport);
