/*
 * Shows the collected clicks and preview points as small spheres of constant size on screen. Each
 * frame the lists in the application state are joined into one; if the existing marks still match
 * it, only their scales are refreshed, otherwise all marks are despawned and queued anew. The mark
 * count in MeshHandles carries over between frames and must be updated with every rebuild.
 */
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

Vec3 position_of(const render::Transform& transform) {
    return {transform.translation.x, transform.translation.y, transform.translation.z};
}

// Whether every mark stands at one of the points: a list whose clicks changed while the count
// stayed (one click taken back and another made between two frames) gets new marks.
bool marks_stand_at(ecs::SystemContext& ctx, const std::vector<Vec3>& points) {
    // Looks only from marks to points; the caller compares the counts first. With no marks it
    // returns true, so an empty list stays on the cheap path.
    for (const ecs::Entity e : ctx.world.query<TempPickMarker>()) {
        const auto* transform = ctx.world.get<render::Transform>(e);
        if (!transform || std::find(points.begin(), points.end(), position_of(*transform)) == points.end()) return false;
    }
    return true;
}

} // namespace

// Converts a fixed size in window points to millimetres at the mark's depth. In perspective that
// depth is the straight distance from the eye, so it has to be recomputed whenever the camera
// moves.
float temp_pick_marker_radius(const AppStateRes& state, const Vec3& at, float window_height) {
    const float pivot_distance = std::max(state.camera_distance, min_camera_distance);
    float depth = pivot_distance;
    if (!state.ortho_view) {
        const CameraPose pose = camera_pose(state, model_bounds(state));
        depth = length(at - pose.eye);
        // An eye position or point that is not finite falls back to the pivot distance, which
        // keeps the scale usable.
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
    std::vector<Vec3> points;
    for (const auto* list : {&s.grid_preview, &s.circle_picks, &s.width_clicks, &s.line_picks, &s.pending_picks,
                             &s.distance_points}) {
        points.insert(points.end(), list->begin(), list->end());
    }
    const float window_height = view_height(ctx);
    const bool dragging = s.grid_drag.has_value();
    // During a grid drag the points move while their number stays, so the marks are rebuilt
    // without any comparison.
    if (!dragging && points.size() == handles.temp_pick_count && marks_stand_at(ctx, points)) {
        // The view may have moved: every mark keeps its size on screen.
        for (const ecs::Entity e : ctx.world.query<TempPickMarker>()) {
            if (auto* transform = ctx.world.get<render::Transform>(e)) {
                transform->scale = uniform_scale(temp_pick_marker_radius(s, position_of(*transform), window_height));
            }
        }
        return;
    }
    for (const ecs::Entity e : ctx.world.query<TempPickMarker>()) ctx.commands.despawn(e);
    // Stored before the empty check, so that clearing three clicks records 0 and the next frame
    // finds nothing to do.
    handles.temp_pick_count = points.size();
    if (points.empty()) return;
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    // The sphere has radius 1, so a mark's scale is its radius in millimetres; the refresh above
    // relies on this.
    const auto sphere = meshes.add(render::uv_sphere_mesh(1.0f, 10, 10));
    const auto material = ctx.resource<ecs::Assets<render::StandardMaterial>>().add(temp_pick_marker_material());
    for (const Vec3& p : points) {
        const float radius = temp_pick_marker_radius(s, p, window_height);
        ctx.commands.spawn(render::Transform{{p.x, p.y, p.z}, {}, uniform_scale(radius)}, render::Mesh3d{sphere},
                           render::MeshMaterial3d{material}, render::Visibility{}, render::NotShadowCaster{},
                           TempPickMarker{});
    }
}
