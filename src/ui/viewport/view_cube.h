// The view cube in the viewport's top right corner: an orthographic picture of a labelled cube with
// an axis tripod. A click on a face, edge or corner turns the view to look from there, a drag orbits
// the camera, four arrows step a view along an axis by a quarter turn, the house returns to the home
// view and ▼ (or a right-click on the cube) opens the view menu. It writes only the camera fields of
// the state; the camera control plays the transition.
#pragma once
#include <functional>

struct AppStateRes;

// The rows of the view menu, drawn into the open popup or context menu; rows that close the menu
// do so only in the context menu (the popup stays open until the user closes it).
using ViewMenuRows = std::function<void(AppStateRes&, bool in_context_menu)>;

// The side of the square overlay area in points: `view_cube_size` when above 10, else 96, plus 52.
[[nodiscard]] float view_cube_area_size(float view_cube_size);
// Draws the cube into the current window at the cursor, over an area of view_cube_area_size points.
// Without menu rows the ▼ button and the context menu are left out.
void view_cube_overlay(AppStateRes& state, const ViewMenuRows& menu_rows);
// The fixed overlay window for the cube, its top left corner at (right − A − 8, top + 6).
void draw_view_cube(AppStateRes& state, float viewport_right, float viewport_top, const ViewMenuRows& menu_rows);
