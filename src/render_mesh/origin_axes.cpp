/*
 * Shows the three axes as thin coloured rods crossing at the work-offset zero. The update rebuilds
 * them when their visibility or the zero changes, and remembers both in the shared handles. Each
 * rebuild removes the old rods first, then sizes new ones by the model loaded at that moment.
 */
#include "render_mesh/origin_axes.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/point_scene.h"
#include "render_mesh/scene_keys.h"

#include <algorithm>

namespace {

constexpr render::Vec3 axis_direction[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr render::Color axis_color[3] = {{0.9f, 0.25f, 0.25f, 1.0f}, {0.3f, 0.82f, 0.4f, 1.0f}, {0.35f, 0.55f, 0.95f, 1.0f}};

} // namespace

OriginAxisSizes origin_axis_sizes(const LoadedMesh* model) {
    OriginAxisSizes s;
    // Three times the largest extent, taken as at least 1: a 100 mm model gives 300 mm to each
    // side of the zero.
    s.half_length = model ? 3.0f * max_keep_number(model_largest_extent(*model), 1.0f) : 300.0f;
    // A half length of 300 gives a radius of 0.12; below a half length of 50 the minimum of 0.02
    // applies.
    s.radius = std::max(0.0004f * s.half_length, 0.02f);
    return s;
}

render::StandardMaterial origin_axis_material(int axis) {
    const render::Color c = axis_color[axis];
    const render::Color linear = render::srgb_to_linear(c);
    render::StandardMaterial m;
    m.base_color = c;
    m.emissive = {linear.r * 0.6f, linear.g * 0.6f, linear.b * 0.6f, 1.0f};
    m.unlit = true;
    return m;
}

void update_origin_axes(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    const auto& o = state.wcs_origin;
    const std::array<std::int32_t, 3> origin{scaled_key(o[0], 100.0f), scaled_key(o[1], 100.0f), scaled_key(o[2], 100.0f)};
    // The stored visibility is empty at first and an empty optional equals neither true nor false,
    // so the first run always gets past this test.
    if (handles.axes_key_shown == state.show_origin_axes && handles.axes_key_origin == origin) return;
    // Stored before the return for hidden axes, so that the hidden state is remembered too and is
    // not handled again on each run.
    handles.axes_key_shown = state.show_origin_axes;
    handles.axes_key_origin = origin;
    for (const ecs::Entity e : ctx.world.query<OriginAxisMarker>()) ctx.commands.despawn(e);
    if (!state.show_origin_axes) return;

    const OriginAxisSizes sizes = origin_axis_sizes(state.mesh ? &*state.mesh : nullptr);
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    for (int axis = 0; axis < 3; ++axis) {
        const auto material = materials.add(origin_axis_material(axis));
        const auto rod = meshes.add(render::capped_cylinder_mesh(sizes.radius, 2.0f * sizes.half_length, 6, 1));
        // The rod's mesh lies along Y, so it is turned onto its axis. It is centred on the zero,
        // which is why its full length is twice the half length.
        ctx.commands.spawn(render::Transform{{o[0], o[1], o[2]}, shortest_arc_from_y(axis_direction[axis]), {1, 1, 1}},
                           render::Mesh3d{rod}, render::MeshMaterial3d{material}, render::Visibility{}, OriginAxisMarker{});
    }
}
