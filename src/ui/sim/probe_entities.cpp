/*
 * Keeps the probe's scene entities in step with the simulation. manage_probe() decides whether
 * they should exist: it removes them when idle or closed, clears an outdated probe, and builds a
 * new one when no body segment is present. update_probe_transform() then moves and recolours the
 * existing entities without touching their meshes. The two share the ProbBody and ProbTip markers,
 * and ProbBody also carries each segment's distance from the ball centre. Build sizes and key are
 * kept in Simulation.
 */
#include "ui/sim/probe_entities.h"

#include "app/app_state.h"
#include "collision/probe_geometry.h"
#include "platform/ecs/app.h"
#include "platform/render/scene.h"
#include "sim/playback.h"
#include "sim/simulation.h"
#include "ui/sim/probe_display.h"
#include "ui/sim/sim_systems.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using render::StandardMaterial;

render::Vec3 rv(const Vec3& v) { return {v.x, v.y, v.z}; }
render::Quat rq(const ProbeRotation& q) { return {q.x, q.y, q.z, q.w}; }
render::Vec3 along(const Vec3& origin, const Vec3& axis, float distance) {
    return rv(origin + axis * distance);
}

// Used at build time and again in each update, so a new ball already has the colours of the
// current phase.
void paint_ball(StandardMaterial& m, SimPhase phase, bool detailed) {
    const BallColors colors = ball_colors(phase, detailed);
    m.base_color = {colors.base[0], colors.base[1], colors.base[2], 1.0f};
    m.emissive = {colors.emissive[0], colors.emissive[1], colors.emissive[2], 1.0f};
}

// The view mode is baked in here and updates do not repaint segments, so a changed view reaches
// them only through a rebuild. That is why the probe key contains it.
StandardMaterial segment_material(const ProbeSegmentShape& s, bool detailed) {
    StandardMaterial m;
    m.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    if (detailed) {
        m.base_color = {s.color[0], s.color[1], s.color[2], 1.0f};
        m.perceptual_roughness = 0.25f;
        m.metallic = 0.85f;
    } else {
        m.base_color = {0.94f, 0.94f, 0.95f, 1.0f};
        m.perceptual_roughness = 0.45f;
        m.metallic = 0.05f;
    }
    return m;
}

render::Mesh segment_mesh(const ProbeSegmentShape& s) {
    // Nearly equal radii, less than 0.0001 apart, take the ready-made cylinder; others need sloped
    // walls.
    if (std::abs(s.bottom_radius - s.top_radius) < 0.0001f) return render::capped_cylinder_mesh(s.bottom_radius, s.height, 16, 1);
    return frustum_mesh(s.bottom_radius, s.top_radius, s.height);
}

void build_probe(ecs::SystemContext& ctx, Simulation& sim, const AppStateRes& state) {
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<StandardMaterial>>();
    const Vec3 axis = current_tool_axis(sim, state);
    const render::Quat rotation = rq(rotation_from_y(axis));
    const bool detailed = state.toolpath_detailed;
    for (const ProbeSegmentShape& s : probe_segments(state)) {
        // The mesh is centred on its own origin, so the translation is the segment's centre. The
        // same distance goes into ProbBody, which lets later updates place the segment without
        // recomputing the geometry.
        ctx.commands.spawn(render::Transform{along(sim.position, axis, s.centre), rotation, {1.0f, 1.0f, 1.0f}},
                           render::Mesh3d{meshes.add(segment_mesh(s))},
                           render::MeshMaterial3d{materials.add(segment_material(s, detailed))}, render::Visibility{},
                           ProbBody{s.centre});
    }
    StandardMaterial ball;
    ball.perceptual_roughness = 0.05f;
    paint_ball(ball, sim.phase, detailed);
    // Goes through stylus_size() as the segments do, so the shank starts exactly at this ball's
    // surface.
    const float radius = stylus_size(state.ball_radius, state.stylus_length, state.stylus_diameter).ball_radius;
    ctx.commands.spawn(render::Transform{rv(sim.position), {}, {1.0f, 1.0f, 1.0f}},
                       render::Mesh3d{meshes.add(render::uv_sphere_mesh(radius, 16, 16))},
                       render::MeshMaterial3d{materials.add(ball)}, render::Visibility{}, ProbTip{});
    // Without this, the next manage_probe() would compare against the earlier build and could tear
    // the new probe down again.
    remember_probe_build(sim, state);
}

template <typename Marker>
void despawn_all(ecs::SystemContext& ctx) {
    for (const ecs::Entity e : ctx.world.query<Marker>()) ctx.commands.despawn(e);
}

} // namespace

// Builds a closed truncated cone along Y, centred on the origin: 25 vertex pairs for the wall,
// then two caps of 26 vertices each, 102 in all.
render::Mesh frustum_mesh(float bottom_radius, float top_radius, float height) {
    constexpr int columns = 24;
    const float h = height / 2.0f;
    // The Y part of the wall normal before normalising. Radii 5 and 3 over height 4 give 0.5, so
    // at angle 0 the normal is about (0.894, 0.447, 0). The max avoids dividing by a zero height.
    const float slope = (bottom_radius - top_radius) / std::max(height, 0.0001f);
    render::Mesh mesh;
    std::vector<std::uint32_t> indices;
    const auto angle = [](int i) { return static_cast<float>(i) / columns * 2.0f * std::numbers::pi_v<float>; };
    // Runs to `columns` inclusive: the last pair repeats the first angle, so the final quad can
    // use indices up to 49 without wrapping round.
    for (int i = 0; i <= columns; ++i) {
        const float c = std::cos(angle(i)), s = std::sin(angle(i));
        const float n = std::sqrt(c * c + slope * slope + s * s);
        const render::Vec3 normal{c / n, slope / n, s / n};
        mesh.positions.push_back({bottom_radius * c, -h, bottom_radius * s});
        mesh.positions.push_back({top_radius * c, h, top_radius * s});
        mesh.normals.push_back(normal);
        mesh.normals.push_back(normal);
    }
    for (std::uint32_t i = 0; i < columns; ++i) {
        // Even indices are the bottom ring and odd ones the top. This order makes both triangles
        // counter-clockwise seen from outside.
        indices.insert(indices.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 2, 2 * i + 1, 2 * i + 3});
    }
    // Caps get vertices of their own because their flat normals differ from the wall's at the same
    // rim points. The centre index is read before the push: 50 for the bottom cap, 76 for the top.
    const auto cap = [&](float y, float radius, float normal_y) {
        const auto centre = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.positions.push_back({0.0f, y, 0.0f});
        mesh.normals.push_back({0.0f, normal_y, 0.0f});
        for (int i = 0; i <= columns; ++i) {
            mesh.positions.push_back({radius * std::cos(angle(i)), y, radius * std::sin(angle(i))});
            mesh.normals.push_back({0.0f, normal_y, 0.0f});
        }
        for (std::uint32_t j = 0; j < columns; ++j) {
            // The winding is swapped between the caps so that each faces outward, the bottom one
            // down and the top one up.
            if (normal_y < 0.0f) indices.insert(indices.end(), {centre, centre + 1 + j, centre + 2 + j});
            else indices.insert(indices.end(), {centre, centre + 2 + j, centre + 1 + j});
        }
    };
    cap(-h, bottom_radius, -1.0f);
    cap(h, top_radius, 1.0f);
    mesh.indices = std::move(indices);
    return mesh;
}

void manage_probe(ecs::SystemContext& ctx) {
    Simulation& sim = ctx.resource<Simulation>();
    const AppStateRes& state = ctx.resource<AppStateRes>();
    // Runs first because it may change the state that the next test reads.
    idle_when_window_closed(sim);
    if (sim.state == SimState::Idle || !sim.window_open) {
        despawn_all<ProbBody>(ctx);
        despawn_all<ProbTip>(ctx);
        despawn_all<ApproachArrow>(ctx);
        despawn_all<TouchFlash>(ctx);
        return;
    }
    // Body segments stand for the whole probe: probe_segments() returns at least the shank, so an
    // empty query means nothing has been built.
    if (!ctx.world.query<ProbBody>().empty()) {
        if (probe_build_current(sim, state)) return;
        // Built anew in the next frame, once no segment is left.
        despawn_all<ProbBody>(ctx);
        despawn_all<ProbTip>(ctx);
        return;
    }
    build_probe(ctx, sim, state);
}

// Follows the motion while the simulation is not idle. Position, tool axis and phase can change
// without a rebuild, so they are applied here to the entities that exist.
void update_probe_transform(ecs::SystemContext& ctx) {
    const Simulation& sim = ctx.resource<Simulation>();
    if (sim.state == SimState::Idle) return;
    const AppStateRes& state = ctx.resource<AppStateRes>();
    auto& materials = ctx.resource<ecs::Assets<StandardMaterial>>();
    const Vec3 axis = current_tool_axis(sim, state);
    const render::Quat rotation = rq(rotation_from_y(axis));
    for (const ecs::Entity e : ctx.world.query<ProbTip, render::Transform>(ecs::Without<ProbBody>{})) {
        // Only the translation is set, since a sphere looks the same whatever the tool axis.
        ctx.world.get<render::Transform>(e)->translation = rv(sim.position);
        if (const auto* handle = ctx.world.get<render::MeshMaterial3d>(e)) {
            if (StandardMaterial* m = materials.get_mut(handle->material)) paint_ball(*m, sim.phase, state.toolpath_detailed);
        }
    }
    for (const ecs::Entity e : ctx.world.query<ProbBody, render::Transform>(ecs::Without<ProbTip>{})) {
        render::Transform& t = *ctx.world.get<render::Transform>(e);
        // With the ball at (10, 20, 5), axis (0, 0, 1) and a stored distance of 11, the segment's
        // centre goes to (10, 20, 16).
        t.translation = along(sim.position, axis, ctx.world.get<ProbBody>(e)->centre);
        t.rotation = rotation;
    }
}
