// The orbit camera as numbers: yaw, pitch, distance and pan in the application state, changed by
// the frame's mouse input and turned into the camera's transform and projection. Pure functions,
// no window: the camera_control system feeds them.
#pragma once
#include "app/app_state.h"
#include "platform/render/camera.h"
#include "render_mesh/model_bounds.h"

#include <optional>
#include <vector>

// One frame of input as camera control sees it.
struct CameraInput {
    float delta_seconds = 0.0f;
    bool left_held = false;
    bool middle_held = false;
    bool right_held = false;
    // The pointer is over a GUI panel or window, or a widget is using it.
    bool pointer_over_gui = false;
    // Sum of the frame's mouse motion, pixels, x right and y down.
    float motion_dx = 0.0f;
    float motion_dy = 0.0f;
    // Vertical amount of each wheel event of the frame.
    std::vector<float> wheel_steps;
    // The window's height in points: the view spans it, so it sets how far a pan moves per point.
    float window_height = 800.0f;
    // The free viewport the camera saw in its previous frame; the current one is the state's.
    std::optional<FreeViewport> previous_viewport;
};

inline constexpr float min_camera_distance = 0.5f;
// The farthest the camera goes for a model up to 2.5 m; a larger model raises it (camera_distance_limit).
inline constexpr float max_camera_distance = 50000.0f;
// The nearest the zoom buttons go.
inline constexpr float zoom_in_limit = 1.0f;
inline constexpr float transition_seconds = 0.35f;

// Applies one frame: the unset-distance rule, drag (orbit, pan, zoom), wheel and the running
// transition. `model` is the loaded model's box, if any. When the free viewport changed size since
// the previous frame, the distance follows it, so the model keeps its share of the free viewport.
void update_camera_state(AppStateRes& state, const std::optional<ModelBox>& model, const CameraInput& input);

// The farthest the camera may be from the pivot: max_camera_distance, or 20 times the model's
// largest extent when that is more, so every model can be seen whole.
[[nodiscard]] float camera_distance_limit(const std::optional<ModelBox>& model);
[[nodiscard]] float camera_distance_limit(const AppStateRes& state);

// Where the view's centre (the pivot's image) lies: the free viewport's centre, as a shift from the
// window's centre in normalised device units (x right, y up); zero without a usable free viewport.
[[nodiscard]] render::Vec2 view_centre_shift(const std::optional<FreeViewport>& free_viewport);

// The view's right and up directions in the world for these angles (world Z up).
struct ScreenAxes {
    Vec3 right;
    Vec3 up;
};
[[nodiscard]] ScreenAxes screen_axes(float yaw_deg, float pitch_deg);
// The world length one point of the window covers at the pivot's depth, `distance` from the eye:
// both projections show 2·d·tan 22.5° over the window's height there. A pan by this much per point
// of pointer motion keeps the model under the pointer.
[[nodiscard]] float millimetres_per_point(float distance, float window_height);

struct CameraPose {
    Vec3 pivot;
    Vec3 eye;
};
// Pivot (box centre, or the origin, plus pan) and eye from yaw, pitch and distance; world Z is up.
[[nodiscard]] CameraPose camera_pose(const AppStateRes& state, const std::optional<ModelBox>& model);
// Eye at the pose, looking at the pivot with +Z up; valid at pitch ±89.9 and any yaw.
[[nodiscard]] render::Transform camera_transform(const CameraPose& pose);

// The projection the camera should carry, or nothing when `current` already is it. Orthographic:
// vertical extent 2·d·tan 22.5°, depth −(4E + d) … 8E + d. Perspective: fov π/4, with near and far
// drawn from the distance and the scene so that nothing in view is clipped (see the .cpp). Both
// show the pivot at the free viewport's centre (view_centre_shift).
[[nodiscard]] std::optional<render::Projection> projection_update(const render::Projection& current,
                                                                  const AppStateRes& state,
                                                                  const std::optional<ModelBox>& model);
// Near and far of the perspective view for this camera and scene.
struct DepthRange {
    float near = 0.0f;
    float far = 0.0f;
};
[[nodiscard]] DepthRange perspective_depth_range(const AppStateRes& state, const std::optional<ModelBox>& model);
