// The picking and hover systems: they gather the frame's mouse, window and camera and hand them to
// the headless picking and hover logic.
#include "app/app_state.h"
#include "picking/hover.h"
#include "picking/pick_diagnostic.h"
#include "picking/pick_dispatch.h"
#include "picking/picking_systems.h"
#include "plan_ops/point_editor.h"
#include "platform/gui/gui_plugin.h"
#include "platform/render/camera.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "render_mesh/markers.h"
#include "render_mesh/mesh_handles.h"
#include "sim/simulation.h"

#include <imgui.h>

#include <cstdio>


namespace {

::Vec3 v(const render::Vec3& r) { return {r.x, r.y, r.z}; }

// What one frame offers the picking and hover logic. An empty optional says that the input is
// missing; a ray is present only together with a pointer and a camera.
struct FrameInputs {
    bool has_gui = false;
    bool gui_has_pointer = false;
    bool single_window = false;
    std::optional<ScreenPoint> pointer;
    std::optional<CameraFrame> camera;
    std::optional<CursorRay> ray;
};

// Fills the record step by step and returns what it has as soon as something is missing, so later
// fields rely on the earlier checks. Both systems call it for themselves.
FrameInputs gather(ecs::SystemContext& ctx) {
    FrameInputs in;
    auto* gui_state = ctx.get_resource<gui::GuiState>();
    in.has_gui = gui_state && gui_state->frame_context();
    // ImGui::GetIO needs a live context, so it is asked only after has_gui is known to be true;
    // without a GUI the pointer counts as free.
    if (in.has_gui) in.gui_has_pointer = ImGui::GetIO().WantCaptureMouse;
    const auto window_entity = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    in.single_window = static_cast<bool>(window_entity);
    const auto& mouse = ctx.resource<window::Mouse>();
    // Both coordinates must be present; a pointer without a position in the window leaves the
    // field empty.
    if (in.single_window && mouse.x && mouse.y) in.pointer = ScreenPoint{*mouse.x, *mouse.y};
    const auto camera = ctx.world.single<MainCamera, render::Transform, render::Projection>();
    if (!camera || !in.single_window) return in;
    const auto& transform = *ctx.world.get<render::Transform>(camera.entity);
    const auto& projection = *ctx.world.get<render::Projection>(camera.entity);
    const auto& info = *ctx.world.get<window::WindowInfo>(window_entity.entity);
    // The camera's right and up are the world X and Y axes turned by its rotation; without
    // rotation they are (1, 0, 0) and (0, 1, 0).
    const render::Vec3 right = render::rotate(transform.rotation, {1, 0, 0});
    const render::Vec3 up = render::rotate(transform.rotation, {0, 1, 0});
    in.camera = CameraFrame{v(transform.translation), v(right), v(up)};
    // The camera is already stored at this point, so callers still get it when the pointer is
    // outside the window.
    if (!in.pointer) return in;
    const auto ray = render::viewport_to_world(projection, transform, {static_cast<float>(info.width), static_cast<float>(info.height)},
                                               {in.pointer->x, in.pointer->y});
    // The conversion may give nothing, and the ray then stays empty although pointer and camera
    // are set.
    if (ray) in.ray = CursorRay{v(ray->origin), v(ray->direction)};
    return in;
}

// The "[VX-PICK]" line of a click that reached the model.
void write_pick_diagnostic(ecs::SystemContext& ctx, const AppStateRes& state, const FrameInputs& in) {
    // Guards the dereferences below; a click without a ray or a loaded model writes no line.
    if (!in.pointer || !in.ray || !state.mesh) return;
    // Looked up again because FrameInputs keeps only converted vectors, while world_to_viewport
    // needs the projection and the transform themselves.
    const auto camera = ctx.world.single<MainCamera, render::Transform, render::Projection>();
    const auto window_entity = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    if (!camera || !window_entity) return;
    const auto& transform = *ctx.world.get<render::Transform>(camera.entity);
    const auto& projection = *ctx.world.get<render::Projection>(camera.entity);
    const auto& info = *ctx.world.get<window::WindowInfo>(window_entity.entity);
    PickDiagnostic d;
    d.click = d.pointer = {in.pointer->x, in.pointer->y};
    d.window_width = static_cast<float>(info.width);
    d.window_height = static_cast<float>(info.height);
    d.scale = info.content_scale;
    d.camera_position = v(transform.translation);
    d.camera_forward = normalized_or_zero(v(transform.forward()));
    d.azimuth = state.camera_yaw;
    d.elevation = state.camera_pitch;
    d.distance = state.camera_distance;
    d.pan = state.camera_pan;
    d.ortho = state.ortho_view;
    d.ray_origin = in.ray->origin;
    d.ray_direction = in.ray->direction;
    // Casts the ray anew, apart from whatever the picking logic decided. On a miss both hit fields
    // stay unset and the line is still written.
    if (const auto hit = mesh_ray_query(in.ray->origin, in.ray->direction, *state.mesh)) {
        d.hit = hit->point;
        // A round trip: the hit projected back should land on the clicked position, so a click at
        // (400, 300) should come back as about (400, 300). A clear difference shows that the ray
        // and the camera do not agree.
        const auto back = render::world_to_viewport(projection, transform, {d.window_width, d.window_height},
                                                    {hit->point.x, hit->point.y, hit->point.z});
        if (back) d.hit_on_screen = ScreenXY{back->x, back->y};
    }
    // fputs adds no line break, so any line end has to come from pick_diagnostic_line.
    std::fputs(pick_diagnostic_line(d).c_str(), stderr);
}

// While the simulation window is open the model is for watching: no hover, no picks.
bool simulation_open(ecs::SystemContext& ctx) {
    // A missing Simulation resource counts as a closed window.
    const auto* sim = ctx.get_resource<Simulation>();
    return sim && sim->window_open;
}

} // namespace

// Runs picking_frame first and then carries out what its outcome asks for. The diagnostic is
// therefore written from the state as picking left it, but with the pointer and ray gathered
// before.
void picking_system(ecs::SystemContext& ctx) {
    auto& state = ctx.resource<AppStateRes>();
    const auto& mouse = ctx.resource<window::Mouse>();
    const FrameInputs in = gather(ctx);
    PickingFrame frame;
    frame.left_pressed = mouse.was_just_pressed(window::MouseButton::Left);
    frame.left_held = mouse.is_held(window::MouseButton::Left);
    frame.has_gui_context = in.has_gui;
    frame.gui_has_pointer = in.gui_has_pointer;
    // gather sets the pointer only when there is a single window, so the first condition restates
    // that rule.
    frame.pointer_in_window = in.single_window && in.pointer.has_value();
    frame.camera = in.camera;
    frame.ray = in.ray;
    frame.simulation_open = simulation_open(ctx);
    const PickingOutcome outcome = picking_frame(state, frame);
    if (outcome.clicked) write_pick_diagnostic(ctx, state, in);
    if (outcome.open_point_editor) open_point_editor(state, *outcome.open_point_editor);
    // Stores 2^64 - 1, a count no real point list can have. A comparison with the true count then
    // fails even when an edit left the number of points unchanged.
    if (outcome.points_changed) ctx.resource<MeshHandles>().points_key_count = ~std::uint64_t{0};
}

// Hands the same gathered inputs to the hover logic, along with the release of the left button and
// the held right and middle buttons, which picking does not receive.
void hover_system(ecs::SystemContext& ctx) {
    auto& state = ctx.resource<AppStateRes>();
    const auto& mouse = ctx.resource<window::Mouse>();
    const FrameInputs in = gather(ctx);
    HoverFrame frame;
    frame.has_gui_context = in.has_gui;
    frame.single_window = in.single_window;
    frame.pointer = in.pointer;
    frame.gui_has_pointer = in.gui_has_pointer;
    // Both GUI flags come from the same ImGui answer, so hover_frame never sees them differ.
    frame.pointer_over_gui_area = in.gui_has_pointer;
    frame.buttons.left_pressed = mouse.was_just_pressed(window::MouseButton::Left);
    frame.buttons.left_released = mouse.was_just_released(window::MouseButton::Left);
    frame.buttons.left_held = mouse.is_held(window::MouseButton::Left);
    frame.buttons.right_held = mouse.is_held(window::MouseButton::Right);
    frame.buttons.middle_held = mouse.is_held(window::MouseButton::Middle);
    frame.camera = in.camera;
    frame.ray = in.ray;
    frame.simulation_open = simulation_open(ctx);
    // HoverMemory lives in the system's local storage and not in the application state, so code
    // that has only the state cannot reach it.
    hover_frame(state, ctx.local.get<HoverMemory>(), frame);
}
