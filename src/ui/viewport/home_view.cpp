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
    return std::clamp(fitted, zoom_in_limit, camera_distance_limit(state));
}

void frame_model_view(AppStateRes& state, const std::optional<FreeViewport>& free_viewport) {
    // The pivot goes back to the model's centre and the projection shows it at the free viewport's
    // centre (view_centre_shift), so the framing holds for every angle, zoom and window size.
    state.camera_pan = {};
    state.camera_distance = model_view_distance(state);
    const std::optional<ModelBox> box = model_bounds(state);
    const std::optional<FreeViewport> view = free_viewport ? free_viewport : state.free_viewport;
    if (!box || !view) return;
    const float free_side = std::min(view->right - view->left, view->bottom - view->top);
    const float radius = 0.5f * length(box->max - box->min);
    if (!(free_side > 1.0f) || !(view->window_height > 1.0f) || !(radius > 0.0f) || !std::isfinite(radius)) return;
    // A sphere of radius R seen from d spans f·R/√(d² − R²) points around its centre's image (f the
    // focal length in points): within 90 % of the free side, whatever the direction it is seen from.
    const float focal = view->window_height / (2.0f * std::tan(std::numbers::pi_v<float> / 8.0f));
    const float wanted = 0.45f * free_side;
    state.camera_distance = std::clamp(radius * std::sqrt(1.0f + (focal / wanted) * (focal / wanted)), zoom_in_limit,
                                       camera_distance_limit(state));
}

void reset_home_view(AppStateRes& state, const std::optional<FreeViewport>& free_viewport) {
    const float home_yaw = state.home_view ? state.home_view->first : -60.0f;
    const float home_pitch = std::clamp(state.home_view ? state.home_view->second : 22.0f, -89.9f, 89.9f);
    turn_camera_to(state, home_yaw, home_pitch);
    frame_model_view(state, free_viewport);
}
