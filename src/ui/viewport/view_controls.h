// What the navigation toolbar and the view menus do to the state, apart from drawing them: the
// drag modes, zoom steps, fitting the model, turning to face the selection, and which of the
// toggles of the view style, grid and cube size show as chosen.
#pragma once
#include "basics/vec3.h"
#include "ui/viewport/home_view.h"

#include <cstdint>
#include <optional>

struct AppStateRes;
struct MeshHandles;

// The drag mode button is shown chosen only in ORBIT with that drag mode (0 rotate, 1 pan, 2 zoom).
[[nodiscard]] bool nav_mode_selected(const AppStateRes& state, std::uint8_t mode);
// Back to ORBIT with that drag mode.
void choose_nav_mode(AppStateRes& state, std::uint8_t mode);

// Zoom in stops at a distance of 1 mm, zoom out at the camera's farthest distance for the model
// (camera_distance_limit: 50 m, more for a model above 2.5 m); a NaN distance comes back as the nearest.
void zoom_in_step(AppStateRes& state);
void zoom_out_step(AppStateRes& state);
// The whole model in view, the angles kept (frame_model_view): framed in the free viewport when the
// GUI has told where it is, else the orbit centre back on the model at model_view_distance (1.8
// times the model's largest extent, 500 mm without a model).
void fit_model_view(AppStateRes& state, const std::optional<FreeViewport>& free_viewport = std::nullopt);

// Turns the camera to face the selected item, else `pointer_surface` (the normal of the surface
// the pointer last rested on, rested_surface_normal), else the face clicked last or the active
// 5-axis branch's axis. Without any of them a warning is logged and the camera stays; false then.
bool look_at_selection(AppStateRes& state, const std::optional<Vec3>& pointer_surface = std::nullopt);
// The normal of the surface the pointer was last over in the viewport (the hover system keeps its
// triangle, whether the face highlight is on or off), as describe_surface gives it; nothing when
// the pointer has not been over this model.
[[nodiscard]] std::optional<Vec3> rested_surface_normal(const AppStateRes& state);

// "Mevcut görünümü ana görünüm yap": the current angles become the home view.
void store_current_as_home(AppStateRes& state);

// The face highlight switch; turning it off also drops the current highlight.
void toggle_face_highlight(AppStateRes& state);
// The value the opacity slider starts from: the opacity within 0.1..1, 0.1 below (above 0), else 1.
[[nodiscard]] float opacity_slider_value(float model_opacity);
// A grid spacing toggle (0 = automatic) is chosen when the spacing is that value.
[[nodiscard]] bool grid_step_selected(float grid_step_mm, float value);
// A cube size toggle is chosen when the effective size (96 at 10 or less) is that value.
[[nodiscard]] bool cube_size_selected(float view_cube_size, float value);
