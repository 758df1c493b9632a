#include "render_mesh/temp_pick_markers.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"

#include <algorithm>
#include <cmath>

float temp_pick_marker_radius(const AppStateRes& state) {
    if (!state.mesh) return 1.5f;
    return max_keep_number(0.012f * model_largest_extent(*state.mesh), 0.3f);
}

void update_temp_pick_markers(ecs::SystemContext& ctx) {
    const auto& s = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    const std::vector<const std::vector<Vec3>*> lists = {&s.grid_preview, &s.circle_picks, &s.width_clicks,
                                                         &s.line_picks, &s.pending_picks, &s.distance_points};
    std::uint64_t n = 0;
    for (const auto* list : lists) n += list->size();
    const bool dragging = s.grid_drag.has_value();
    if (!dragging && n == handles.temp_pick_count) return;
    for (const ecs::Entity e : ctx.world.query<TempPickMarker>()) ctx.commands.despawn(e);
    handles.temp_pick_count = n;
    if (n == 0) return;
    const float radius = temp_pick_marker_radius(s);
    render::StandardMaterial material;
    material.base_color = {0.95f, 0.95f, 1.0f, 1.0f};
    material.emissive = {0.5f, 0.5f, 0.6f, 1.0f};
    material.unlit = true;
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    const auto material_handle = ctx.resource<ecs::Assets<render::StandardMaterial>>().add(material);
    for (const auto* list : lists) {
        for (const Vec3& p : *list) {
            ctx.commands.spawn(render::Transform{{p.x, p.y, p.z}, {}, {1, 1, 1}},
                               render::Mesh3d{meshes.add(render::uv_sphere_mesh(radius, 10, 10))},
                               render::MeshMaterial3d{material_handle}, render::Visibility{}, TempPickMarker{});
        }
    }
}
