#include "render_mesh/temp_pick_markers.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "render_mesh/camera_control.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/model_bounds.h"

#include <algorithm>
#include <cmath>

namespace {

// The height the view spans, in points: the primary window's, 800 until there is one.
float view_height(ecs::SystemContext& ctx) {
    if (const auto window = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{})) {
        const int height = ctx.world.get<window::WindowInfo>(window.entity)->height;
        if (height > 0) return static_cast<float>(height);
    }
    return 800.0f;
}

render::Vec3 uniform_scale(float s) { return {s, s, s}; }

} // namespace

float temp_pick_marker_radius(const AppStateRes& state, const Vec3& at, float window_height) {
    const float pivot_distance = std::max(state.camera_distance, min_camera_distance);
    float depth = pivot_distance;
    if (!state.ortho_view) {
        const CameraPose pose = camera_pose(state, model_bounds(state));
        depth = length(at - pose.eye);
        if (!std::isfinite(depth)) depth = pivot_distance;
    }
    return temp_pick_marker_points * millimetres_per_point(std::max(depth, 0.01f), window_height);
}

render::StandardMaterial temp_pick_marker_material() {
    render::StandardMaterial material;
    material.base_color = {0.93f, 0.16f, 0.72f, 1.0f};
    material.unlit = true;
    return material;
}

void update_temp_pick_markers(ecs::SystemContext& ctx) {
    const auto& s = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    const std::vector<const std::vector<Vec3>*> lists = {&s.grid_preview, &s.circle_picks, &s.width_clicks,
                                                         &s.line_picks, &s.pending_picks, &s.distance_points};
    std::uint64_t n = 0;
    for (const auto* list : lists) n += list->size();
    const float window_height = view_height(ctx);
    const bool dragging = s.grid_drag.has_value();
    if (!dragging && n == handles.temp_pick_count) {
        // The view may have moved: every mark keeps its size on screen.
        for (const ecs::Entity e : ctx.world.query<TempPickMarker>()) {
            if (auto* transform = ctx.world.get<render::Transform>(e)) {
                const Vec3 at{transform->translation.x, transform->translation.y, transform->translation.z};
                transform->scale = uniform_scale(temp_pick_marker_radius(s, at, window_height));
            }
        }
        return;
    }
    for (const ecs::Entity e : ctx.world.query<TempPickMarker>()) ctx.commands.despawn(e);
    handles.temp_pick_count = n;
    if (n == 0) return;
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    const auto sphere = meshes.add(render::uv_sphere_mesh(1.0f, 10, 10));
    const auto material = ctx.resource<ecs::Assets<render::StandardMaterial>>().add(temp_pick_marker_material());
    for (const auto* list : lists) {
        for (const Vec3& p : *list) {
            const float radius = temp_pick_marker_radius(s, p, window_height);
            ctx.commands.spawn(render::Transform{{p.x, p.y, p.z}, {}, uniform_scale(radius)}, render::Mesh3d{sphere},
                               render::MeshMaterial3d{material}, render::Visibility{}, render::NotShadowCaster{},
                               TempPickMarker{});
        }
    }
}
