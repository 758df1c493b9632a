/*
 * Draws the work-offset axes as three coloured arrows and replaces them only when something they
 * depend on has changed. update_wcs_gizmo condenses the state into a key and compares it with the
 * key of its previous run. On a difference it despawns the marked entities and, if a zero is set,
 * sizes and turns three arrows. Each arrow is split into shaft and head and spawned with
 * WcsMarker, the tag by which the next rebuild finds them.
 */
#include "render_mesh/wcs_gizmo.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/point_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace {

constexpr float degrees_to_radians = 0.017453292f;

float model_extent(const AppStateRes& state) { return state.mesh ? model_largest_extent(*state.mesh) : 0.0f; }

// Comparing bits instead of floats lets a NaN equal itself, so a NaN angle does not force a
// rebuild on every run. In exchange, 0.0 and -0.0 count as different and cost one extra rebuild.
// The last word holds the zero flag, so setting or clearing it is a change too.
WcsGizmoKey gizmo_key(const AppStateRes& state) {
    const auto& o = state.wcs_origin;
    return {std::bit_cast<std::uint32_t>(o[0]),        std::bit_cast<std::uint32_t>(o[1]),
            std::bit_cast<std::uint32_t>(o[2]),        std::bit_cast<std::uint32_t>(state.wcs_rx),
            std::bit_cast<std::uint32_t>(state.wcs_ry), std::bit_cast<std::uint32_t>(state.wcs_rz),
            std::bit_cast<std::uint32_t>(model_extent(state)), state.wcs_zero_set ? 1u : 0u};
}

} // namespace

render::Quat wcs_rotation(float rx_deg, float ry_deg, float rz_deg) {
    const render::Quat qx = render::quat_from_axis_angle({1, 0, 0}, rx_deg * degrees_to_radians);
    const render::Quat qy = render::quat_from_axis_angle({0, 1, 0}, ry_deg * degrees_to_radians);
    const render::Quat qz = render::quat_from_axis_angle({0, 0, 1}, rz_deg * degrees_to_radians);
    render::Quat q = qx * qy * qz;
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Removes the rounding left by the two products. A zero or non-finite norm skips the division,
    // and the product is returned as it is.
    if (n > 0.0f && std::isfinite(n)) q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return q;
}

float wcs_arrow_length(const LoadedMesh* model) {
    if (!model) return 20.0f;
    // The floor applies below an extent of about 41.7: an extent of 100 gives 12, one of 30 would
    // give 3.6 and gets 5.
    return max_keep_number(0.12f * model_largest_extent(*model), 5.0f);
}

WcsArrowParts wcs_arrow_parts(const WcsArrow& a) {
    const render::Vec3 dir = render::normalize_or_zero(a.direction);
    const render::Quat turn = shortest_arc_from_y(dir);
    const float shaft_length = a.length - a.head_length;
    WcsArrowParts parts;
    parts.shaft_length = shaft_length;
    // Both positions are midpoints of their part. With length 20 and head length 4 the shaft is 16
    // long and centred at 8, and the head is centred at 18, so the two meet at 16.
    parts.shaft = render::Transform{a.origin + dir * (shaft_length / 2.0f), turn, {1, 1, 1}};
    parts.head = render::Transform{a.origin + dir * (a.length - a.head_length / 2.0f), turn, {1, 1, 1}};
    return parts;
}

void build_wcs_arrows(ecs::Commands& commands, ecs::Assets<render::Mesh>& meshes,
                      ecs::Assets<render::StandardMaterial>& materials, const WcsArrow& arrow) {
    render::StandardMaterial look;
    look.base_color = arrow.color;
    look.unlit = true;
    const auto material = materials.add(look);
    const WcsArrowParts parts = wcs_arrow_parts(arrow);
    const auto shaft = meshes.add(render::capped_cylinder_mesh(arrow.shaft_radius, parts.shaft_length, 10, 1));
    const auto head = meshes.add(render::capped_cylinder_mesh(arrow.head_radius, arrow.head_length, 10, 1));
    commands.spawn(parts.shaft, render::Mesh3d{shaft}, render::MeshMaterial3d{material}, render::Visibility{}, WcsMarker{});
    commands.spawn(parts.head, render::Mesh3d{head}, render::MeshMaterial3d{material}, render::Visibility{}, WcsMarker{});
}

void update_wcs_gizmo(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    const WcsGizmoKey key = gizmo_key(state);
    // Empty before the first run, so that run never matches and goes on to build.
    auto& last = ctx.local.get<std::optional<WcsGizmoKey>>();
    if (last == key) return;
    last = key;
    // Must come before the zero check: when the zero is cleared, the old arrows still have to go
    // although no new ones follow.
    for (const ecs::Entity e : ctx.world.query<WcsMarker>()) ctx.commands.despawn(e);
    const auto& o = state.wcs_origin;
    if (!state.wcs_zero_set) return;

    const float d = wcs_arrow_length(state.mesh ? &*state.mesh : nullptr);
    const render::Quat q = wcs_rotation(state.wcs_rx, state.wcs_ry, state.wcs_rz);
    constexpr render::Vec3 local[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    constexpr render::Color colors[3] = {{0.95f, 0.15f, 0.15f, 1.0f}, {0.15f, 0.9f, 0.15f, 1.0f}, {0.15f, 0.35f, 0.95f, 1.0f}};
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    for (int axis = 0; axis < 3; ++axis) {
        build_wcs_arrows(ctx.commands, meshes, materials,
                         WcsArrow{{o[0], o[1], o[2]}, render::rotate(q, local[axis]), d, 0.035f * d, 0.09f * d, 0.2f * d, colors[axis]});
    }
}
