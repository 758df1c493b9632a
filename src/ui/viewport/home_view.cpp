#include "ui/viewport/home_view.h"

#include "app/app_state.h"
#include "render_mesh/camera_control.h"

#include <algorithm>
#include <cmath>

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

void reset_home_view(AppStateRes& state) {
    state.camera_pan = {};
    state.camera_distance = model_view_distance(state);
    const float home_yaw = state.home_view ? state.home_view->first : -60.0f;
    const float home_pitch = state.home_view ? state.home_view->second : 22.0f;
    turn_camera_to(state, home_yaw, std::clamp(home_pitch, -89.9f, 89.9f));
}
