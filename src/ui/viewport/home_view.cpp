#include "ui/viewport/home_view.h"

#include "app/app_state.h"
#include "render_mesh/camera_control.h"
#include "render_mesh/model_bounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void turn_camera_to(AppStateRes& state, float yaw_deg, float pitch_deg) {
    float d = std::fmod(yaw_deg - state.camera_yaw, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    state.camera_transition = CameraTransition{state.camera_yaw, state.camera_pitch, state.camera_yaw + d, pitch_deg, 0.0f};
}

float model_view_distance(const AppStateRes& state) {
    constexpr float without_model = 500.0f;
    if (!state.mesh) return without_model;
    const float fitted = 1.8f * model_largest_extent(*state.mesh);
    if (!(fitted > 0.0f) || !std::isfinite(fitted)) return without_model;
    return std::clamp(fitted, zoom_in_limit, max_camera_distance);
}

void frame_model_view(AppStateRes& state, float yaw_deg, float pitch_deg, const std::optional<FreeViewport>& free_viewport) {
    state.camera_pan = {};
    state.camera_distance = model_view_distance(state);
    const std::optional<ModelBox> box = model_bounds(state);
    if (!box || !free_viewport) return;
    const FreeViewport& view = *free_viewport;
    const float free_side = std::min(view.right - view.left, view.bottom - view.top);
    const float radius = 0.5f * length(box->max - box->min);
    if (!(free_side > 1.0f) || !(view.window_height > 1.0f) || !(radius > 0.0f) || !std::isfinite(radius)) return;
    // A sphere of radius R seen from d spans f·R/√(d² − R²) points around its centre's image (f the
    // focal length in points); in front of the axis a little more, hence the 90 %.
    const float focal = view.window_height / (2.0f * std::tan(std::numbers::pi_v<float> / 8.0f));
    const float wanted = 0.45f * free_side;
    const float distance = std::clamp(radius * std::sqrt(1.0f + (focal / wanted) * (focal / wanted)), zoom_in_limit,
                                      max_camera_distance);
    state.camera_distance = distance;
    // The pivot sits at the window's centre: move it so that the model's centre shows at the free
    // rectangle's centre instead.
    const float dx = 0.5f * (view.left + view.right) - 0.5f * view.window_width;
    const float dy = 0.5f * (view.top + view.bottom) - 0.5f * view.window_height;
    const ScreenAxes axes = screen_axes(yaw_deg, pitch_deg);
    const float k = millimetres_per_point(distance, view.window_height);
    state.camera_pan = -k * (dx * axes.right - dy * axes.up);
}

void reset_home_view(AppStateRes& state, const std::optional<FreeViewport>& free_viewport) {
    const float home_yaw = state.home_view ? state.home_view->first : -60.0f;
    const float home_pitch = std::clamp(state.home_view ? state.home_view->second : 22.0f, -89.9f, 89.9f);
    turn_camera_to(state, home_yaw, home_pitch);
    frame_model_view(state, state.camera_transition->to_yaw, home_pitch, free_viewport);
}
