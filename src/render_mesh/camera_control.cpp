#include "render_mesh/camera_control.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float degrees_to_radians = std::numbers::pi_v<float> / 180.0f;
constexpr float orbit_yaw_per_pixel = -0.4f;
constexpr float orbit_pitch_per_pixel = 0.3f;
constexpr float pitch_limit = 89.0f;
constexpr float zoom_drag_rate = 0.006f;
constexpr float wheel_in = 0.85f;
constexpr float wheel_out = 1.18f;
constexpr float default_distance = 500.0f;
constexpr float default_scene_extent = 500.0f;
constexpr float tan_half_fov = 0.41421356f;  // tan 22.5°

enum class DragAction { None, Orbit, Pan, Zoom };

DragAction drag_action(const AppStateRes& state, const CameraInput& input) {
    if (state.pick_mode == PickMode::Orbit && input.left_held) {
        if (state.nav_drag_mode == 2) return DragAction::Zoom;
        if (state.nav_drag_mode == 1 || input.middle_held) return DragAction::Pan;
        return DragAction::Orbit;
    }
    if (input.middle_held) return DragAction::Pan;
    if (input.right_held) return DragAction::Orbit;
    return DragAction::None;
}

Vec3 eye_direction(float yaw_deg, float pitch_deg) {
    const float y = yaw_deg * degrees_to_radians, p = pitch_deg * degrees_to_radians;
    return {std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), std::sin(p)};
}

void orbit(AppStateRes& state, float dx, float dy) {
    if (dx != 0.0f || dy != 0.0f) state.camera_transition.reset();
    state.camera_yaw += orbit_yaw_per_pixel * dx;
    state.camera_pitch = std::clamp(state.camera_pitch + orbit_pitch_per_pixel * dy, -pitch_limit, pitch_limit);
}

void pan(AppStateRes& state, float dx, float dy, float window_height) {
    const ScreenAxes axes = screen_axes(state.camera_yaw, state.camera_pitch);
    const float k = millimetres_per_point(state.camera_distance, window_height);
    state.camera_pan += k * (-dx * axes.right + dy * axes.up);
}

// Largest model extent, at least 1, or the default scene size without a model.
float scene_extent(const std::optional<ModelBox>& model) {
    return model ? std::max(largest_extent(*model), 1.0f) : default_scene_extent;
}

// The free viewport's share of the view: the view spans the window's height, the model is framed
// in the free viewport's smaller side. Nothing for a viewport without area.
std::optional<float> framing_scale(const std::optional<FreeViewport>& v) {
    if (!v) return std::nullopt;
    const float side = std::min(v->right - v->left, v->bottom - v->top);
    if (!(side > 1.0f) || !(v->window_height > 1.0f) || !std::isfinite(side) || !std::isfinite(v->window_height)) {
        return std::nullopt;
    }
    return v->window_height / side;
}

// A model seen from d spans a share of the window's height proportional to 1/d: after a resize
// the distance scales with (new height / new side) / (old height / old side) so the model keeps
// its share of the free viewport's smaller side.
void follow_viewport_resize(AppStateRes& state, const std::optional<ModelBox>& model, const CameraInput& input) {
    if (input.previous_viewport == state.free_viewport) return;
    const std::optional<float> before = framing_scale(input.previous_viewport);
    const std::optional<float> after = framing_scale(state.free_viewport);
    if (!before || !after) return;
    const float scaled = state.camera_distance * (*after / *before);
    if (std::isfinite(scaled)) state.camera_distance = std::clamp(scaled, min_camera_distance, camera_distance_limit(model));
}

void advance_transition(AppStateRes& state, float delta_seconds) {
    if (!state.camera_transition) return;
    auto& t = *state.camera_transition;
    const float progress = std::min(t.progress + delta_seconds / transition_seconds, 1.0f);
    const float eased = (3.0f - 2.0f * progress) * progress * progress;
    state.camera_yaw = t.from_yaw + (t.to_yaw - t.from_yaw) * eased;
    state.camera_pitch = t.from_pitch + (t.to_pitch - t.from_pitch) * eased;
    t.progress = progress;
    if (progress >= 1.0f) state.camera_transition.reset();
}

} // namespace

float camera_distance_limit(const std::optional<ModelBox>& model) {
    const float for_model = model ? 20.0f * largest_extent(*model) : 0.0f;
    return std::isfinite(for_model) ? std::max(max_camera_distance, for_model) : max_camera_distance;
}

float camera_distance_limit(const AppStateRes& state) { return camera_distance_limit(model_bounds(state)); }

render::Vec2 view_centre_shift(const std::optional<FreeViewport>& v) {
    if (!v || !(v->window_width > 1.0f) || !(v->window_height > 1.0f) || !(v->right > v->left) || !(v->bottom > v->top)) {
        return {0.0f, 0.0f};
    }
    const float x = (v->left + v->right) / v->window_width - 1.0f;
    const float y = 1.0f - (v->top + v->bottom) / v->window_height;
    if (!std::isfinite(x) || !std::isfinite(y)) return {0.0f, 0.0f};
    return {std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)};
}

ScreenAxes screen_axes(float yaw_deg, float pitch_deg) {
    const Vec3 forward = -eye_direction(yaw_deg, pitch_deg);
    const Vec3 right = normalized_or_zero(cross(forward, Vec3{0.0f, 0.0f, 1.0f}));
    return {right, normalized_or_zero(cross(right, forward))};
}

float millimetres_per_point(float distance, float window_height) {
    return 2.0f * distance * tan_half_fov / std::max(window_height, 1.0f);
}

void update_camera_state(AppStateRes& state, const std::optional<ModelBox>& model, const CameraInput& input) {
    if (state.camera_distance < min_camera_distance) {
        // A model of no size would leave the eye on the pivot: fall back to the default distance.
        const float fitted = model ? std::min(2.0f * largest_extent(*model), camera_distance_limit(model)) : default_distance;
        state.camera_distance = fitted >= min_camera_distance ? fitted : default_distance;
    }
    follow_viewport_resize(state, model, input);
    const float limit = camera_distance_limit(model);
    const auto clamp_distance = [limit](float d) { return std::clamp(d, min_camera_distance, limit); };
    if (!input.pointer_over_gui) {
        const float dx = input.motion_dx, dy = input.motion_dy;
        switch (drag_action(state, input)) {
        case DragAction::Orbit: orbit(state, dx, dy); break;
        case DragAction::Pan: pan(state, dx, dy, input.window_height); break;
        case DragAction::Zoom: state.camera_distance = clamp_distance(state.camera_distance * std::exp(zoom_drag_rate * dy)); break;
        case DragAction::None: break;
        }
        for (const float amount : input.wheel_steps) {
            state.camera_distance = clamp_distance(state.camera_distance * (amount > 0.0f ? wheel_in : wheel_out));
        }
    }
    advance_transition(state, input.delta_seconds);
}

CameraPose camera_pose(const AppStateRes& state, const std::optional<ModelBox>& model) {
    const Vec3 pivot = (model ? box_centre(*model) : Vec3{}) + state.camera_pan;
    return {pivot, pivot + state.camera_distance * eye_direction(state.camera_yaw, state.camera_pitch)};
}

render::Transform camera_transform(const CameraPose& pose) {
    return render::Transform::looking_at(to_render(pose.eye), to_render(pose.pivot), {0.0f, 0.0f, 1.0f});
}

// The fixed far plane of 1000 mm clipped every model seen from more than about 1000 mm, and
// opening a model puts the eye at 1.8 times its size. The range here holds everything the viewport
// draws around the model (the ground reaches at most 4·√2 extents from the model's centre) from any
// eye position: far = d + |pan| + 8E. The near plane stays a fixed share of the distance, so depth
// precision at the pivot is the same at every zoom (24-bit depth: about d · 6·10⁻⁶).
DepthRange perspective_depth_range(const AppStateRes& state, const std::optional<ModelBox>& model) {
    const float d = std::max(state.camera_distance, min_camera_distance);
    const float far = d + length(state.camera_pan) + 8.0f * scene_extent(model);
    return {0.01f * d, far};
}

std::optional<render::Projection> projection_update(const render::Projection& current, const AppStateRes& state,
                                                    const std::optional<ModelBox>& model) {
    if (state.ortho_view) {
        const float extent = scene_extent(model), d = state.camera_distance;
        render::OrthographicProjection wanted;
        wanted.fixed_vertical_extent = 2.0f * d * tan_half_fov;
        wanted.near = -(4.0f * extent + d);
        wanted.far = 8.0f * extent + d;
        const render::Vec2 shift = view_centre_shift(state.free_viewport);
        wanted.viewport_origin = {0.5f * (1.0f + shift.x), 0.5f * (1.0f + shift.y)};
        const auto* ortho = std::get_if<render::OrthographicProjection>(&current);
        if (ortho && *ortho == wanted) return std::nullopt;
        return wanted;
    }
    const DepthRange range = perspective_depth_range(state, model);
    const render::Vec2 shift = view_centre_shift(state.free_viewport);
    if (const auto* perspective = std::get_if<render::PerspectiveProjection>(&current)) {
        if (perspective->near == range.near && perspective->far == range.far && perspective->centre_shift == shift) {
            return std::nullopt;
        }
        render::PerspectiveProjection updated = *perspective;
        updated.near = range.near;
        updated.far = range.far;
        updated.centre_shift = shift;
        return updated;
    }
    return render::PerspectiveProjection{std::numbers::pi_v<float> / 4.0f, 1.0f, range.near, range.far, shift};
}
