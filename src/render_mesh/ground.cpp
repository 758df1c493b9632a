/*
 * Draws the floor under the model as a plane with minor and major grid lines. A layout is computed
 * first from the model's box and the grid setting, and the plane and the lines are both derived
 * from it, so they share centre and extent. The update system rebuilds all of it together when
 * visibility, triangle count, background colour, grid step or load count differs from the keys in
 * MeshHandles.
 */
#include "render_mesh/ground.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/scene_keys.h"

#include <algorithm>
#include <cmath>

float automatic_grid_step(float side) {
    // Aims at about 60 cells across the side. The lower bound keeps the logarithm defined when the
    // side is zero.
    const float x = std::max(side / 60.0f, 0.001f);
    const float decade = std::pow(10.0f, std::floor(std::log10(x)));
    float best = decade;
    // Closeness is measured as a ratio, through logarithms, so a step half as large and one twice
    // as large count as equally far. A side of 800 gives x = 13.3 and a step of 10; a side of 1600
    // gives 26.7 and a step of 20.
    float best_distance = std::fabs(std::log(decade / x));
    // The factor 10 covers the top of the decade: for x = 8, 10 is nearer than 5.
    for (const float factor : {2.0f, 5.0f, 10.0f}) {
        const float candidate = factor * decade;
        const float distance = std::fabs(std::log(candidate / x));
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

GroundLayout ground_layout(const LoadedMesh* model, float grid_step_mm) {
    GroundLayout g;
    // A model without triangles is treated like no model: the floor is centred on the origin and a
    // size of 100 gives a side of 800 before any cap.
    if (model && !model->triangles.empty()) {
        g.centre_x = (model->aabb_min.x + model->aabb_max.x) / 2.0f;
        g.centre_y = (model->aabb_min.y + model->aabb_max.y) / 2.0f;
        g.floor_z = model->aabb_min.z;
        g.model_size = max_keep_number(model_largest_extent(*model), 1.0f);
    } else {
        g.centre_x = g.centre_y = g.floor_z = 0.0f;
        g.model_size = 100.0f;
    }
    const bool step_set = grid_step_mm > 0.0f;
    g.side = std::max(8.0f * g.model_size, 80.0f);
    // Limits the side to 400 steps, so a fine step under a large model cannot produce an unbounded
    // number of lines. With size 100 and step 0.5 the side shrinks from 800 to 200. This must come
    // before the line count below; an automatic step needs no cap because it follows the side.
    if (step_set) g.side = std::min(g.side, 400.0f * grid_step_mm);
    g.step = step_set ? grid_step_mm : automatic_grid_step(g.side);
    // Rounding down keeps the outermost lines within the plane.
    g.lines_each_side = scaled_key(std::floor(g.half() / g.step), 1.0f);
    return g;
}

GridLines ground_grid_lines(const GroundLayout& g) {
    GridLines out;
    const float h = g.half();
    const float z = g.grid_z();
    const std::int32_t n = g.lines_each_side;
    for (std::int32_t i = -n; i <= n; ++i) {
        auto& list = i % 5 == 0 ? out.major : out.minor;
        // Multiplied rather than summed, so rounding errors do not build up towards the edge.
        const float offset = static_cast<float>(i) * g.step;
        list.push_back({g.centre_x + offset, g.centre_y - h, z});
        list.push_back({g.centre_x + offset, g.centre_y + h, z});
        list.push_back({g.centre_x - h, g.centre_y + offset, z});
        list.push_back({g.centre_x + h, g.centre_y + offset, z});
    }
    return out;
}

render::Mesh ground_plane_mesh(float h) {
    render::Mesh m;
    m.positions = {{h, h, 0}, {-h, h, 0}, {-h, -h, 0}, {h, -h, 0}};
    m.normals.assign(4, {0, 0, 1});
    m.uv0 = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    // Both triangles run counter-clockwise seen from above, matching the +Z normals.
    m.indices = std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
    return m;
}

render::StandardMaterial ground_plane_material(const std::array<float, 3>& bg_color) {
    render::StandardMaterial m;
    // The plane takes the background colour, and without metal or reflectance it shows no
    // highlights that would set it apart.
    m.base_color = {bg_color[0], bg_color[1], bg_color[2], 1.0f};
    m.perceptual_roughness = 1.0f;
    m.metallic = 0.0f;
    m.reflectance = 0.0f;
    return m;
}

render::StandardMaterial grid_line_material(bool major) {
    render::StandardMaterial m;
    m.base_color = major ? render::Color{0.55f, 0.58f, 0.66f, 0.8f} : render::Color{0.7f, 0.72f, 0.78f, 0.45f};
    m.alpha_mode = render::AlphaMode::Blend;
    m.unlit = true;
    return m;
}

void update_ground(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    const std::uint64_t triangles = state.mesh ? state.mesh->triangles.size() : 0;
    // Colour is compared on a scale of 255 and the step in hundredths, so tiny float differences
    // need not cause a rebuild.
    const std::array<std::int32_t, 3> color{scaled_key(state.bg_color[0], 255.0f), scaled_key(state.bg_color[1], 255.0f),
                                            scaled_key(state.bg_color[2], 255.0f)};
    const std::int32_t step = scaled_key(state.grid_step_mm, 100.0f);
    if (handles.ground_key_shown == state.show_ground && handles.ground_key_triangles == triangles &&
        handles.ground_key_color == color && handles.ground_key_step == step && handles.ground_key_load == state.model_load_count) {
        return;
    }
    // Stored before the visibility test, so a hidden ground is cleared once and then skipped.
    handles.ground_key_shown = state.show_ground;
    handles.ground_key_triangles = triangles;
    handles.ground_key_color = color;
    handles.ground_key_step = step;
    handles.ground_key_load = state.model_load_count;
    for (const ecs::Entity e : ctx.world.query<GroundMarker>()) ctx.commands.despawn(e);
    if (!state.show_ground) return;

    const GroundLayout layout = ground_layout(state.mesh ? &*state.mesh : nullptr, state.grid_step_mm);
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    // The plane is built around the origin and placed by its transform, while the grid lines
    // already hold world coordinates and use the identity.
    ctx.commands.spawn(render::Transform{{layout.centre_x, layout.centre_y, layout.plane_z()}, {}, {1, 1, 1}},
                       render::Mesh3d{meshes.add(ground_plane_mesh(layout.half()))},
                       render::MeshMaterial3d{materials.add(ground_plane_material(state.bg_color))}, render::Visibility{},
                       GroundMarker{});
    GridLines lines = ground_grid_lines(layout);
    for (const bool major : {false, true}) {
        std::vector<render::Vec3>& points = major ? lines.major : lines.minor;
        // Minor and major lines need separate entities for their separate materials; a grid with
        // only its centre line has no minor ones.
        if (points.empty()) continue;
        ctx.commands.spawn(render::Transform{}, render::Mesh3d{meshes.add(render::line_list_mesh(points))},
                           render::MeshMaterial3d{materials.add(grid_line_material(major))}, render::Visibility{}, GroundMarker{});
    }
}
