/*
 * Gathers one frame of time, mouse, GUI and window data into a CameraInput, lets
 * update_camera_state change the orbit numbers in the application state, then derives the main
 * camera's transform and projection from them. The state is updated before the camera is looked
 * up, so the numbers and the remembered viewport advance even in a frame without a camera. A
 * second small system hands the gizmo configuration store to configure_dimension_gizmos.
 */
#include "render_mesh/camera_control.h"
#include "render_mesh/markers.h"
#include "render_mesh/scene_setup.h"
#include "render_mesh/systems.h"
#include "platform/render/renderer.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

#include <imgui.h>

namespace {

bool gui_owns_pointer() {
    // GetIO needs a current ImGui context, so without one the pointer counts as free.
    if (ImGui::GetCurrentContext() == nullptr) return false;
    const ImGuiIO& io = ImGui::GetIO();
    return io.WantCaptureMouse;
}

} // namespace

void camera_control(ecs::SystemContext& ctx) {
    auto& state = ctx.resource<AppStateRes>();
    const auto model = model_bounds(state);
    const auto& mouse = ctx.resource<window::Mouse>();
    CameraInput input;
    input.delta_seconds = ctx.resource<ecs::Time>().delta_seconds;
    input.left_held = mouse.is_held(window::MouseButton::Left);
    input.middle_held = mouse.is_held(window::MouseButton::Middle);
    input.right_held = mouse.is_held(window::MouseButton::Right);
    input.pointer_over_gui = gui_owns_pointer();
    if (const auto window = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{})) {
        const int height = ctx.world.get<window::WindowInfo>(window.entity)->height;
        // A height of zero keeps the default of 800, because the pan scale divides by this height.
        if (height > 0) input.window_height = static_cast<float>(height);
    }
    // Events are read every frame, so what arrived over the GUI is never applied later.
    for (const window::MouseMotion* m : ctx.read_events<window::MouseMotion>()) {
        input.motion_dx += m->dx;
        input.motion_dy += m->dy;
    }
    for (const window::MouseWheel* w : ctx.read_events<window::MouseWheel>()) input.wheel_steps.push_back(w->y);
    // The free viewport the camera saw last frame: a resize keeps the model's share of it.
    struct SeenViewport {
        std::optional<FreeViewport> viewport;
    };
    auto& seen = ctx.local.get<SeenViewport>();
    // Read before the update and overwritten after it, so the update can compare the two sizes; on
    // the first run it is empty.
    input.previous_viewport = seen.viewport;
    update_camera_state(state, model, input);
    seen.viewport = state.free_viewport;

    const auto camera = ctx.world.single<MainCamera, render::Transform, render::Projection>();
    if (!camera) return;
    *ctx.world.get<render::Transform>(camera.entity) = camera_transform(camera_pose(state, model));
    auto& projection = *ctx.world.get<render::Projection>(camera.entity);
    // The projection is assigned only when a different one is wanted, while the transform is
    // written on each run.
    if (auto wanted = projection_update(projection, state, model)) projection = *wanted;
}

void configure_dimension_gizmos_system(ecs::SystemContext& ctx) {
    configure_dimension_gizmos(ctx.resource<render::GizmoConfigStore>());
}
