/*
 * Builds the model's meshes and materials and keeps the viewport entities in step with the state.
 * The update compares the state with the keys in the shared handles and takes one of four ways:
 * clear the view without a model, do nothing, change the opacity of the existing material, or
 * despawn and rebuild. The handles also carry the untinted base colour, which a collision flash
 * needs to restore the look, so each path that alters the material keeps that colour up to date.
 */
#include "render_mesh/model_mesh.h"

#include "app/app_state.h"
#include "render_mesh/mesh_handles.h"
#include "platform/render/scene.h"

#include <algorithm>
#include <cmath>

namespace {

render::Vec3 rv(const ::Vec3& v) { return {v.x, v.y, v.z}; }

void apply_opacity(render::StandardMaterial& material, float opacity) {
    material.base_color.a = opacity;
    // Opacity from 0.999 upwards counts as solid, so the model is drawn without blending.
    material.alpha_mode = opacity < 0.999f ? render::AlphaMode::Blend : render::AlphaMode::Opaque;
}

// Modes 4 and 5 bring their own fixed alpha (0.28 and 0), which the user's opacity must not
// overwrite.
bool mode_takes_opacity(std::uint8_t mode) { return mode != 4 && mode != 5; }

} // namespace

render::Mesh model_surface_mesh(const LoadedMesh& mesh) {
    render::Mesh out;
    const std::size_t n = mesh.triangles.size();
    out.positions.reserve(3 * n);
    out.normals.reserve(3 * n);
    std::vector<std::uint32_t> indices(3 * n);
    for (std::size_t t = 0; t < n; ++t) {
        // Both normal lists are checked per triangle, so a short or empty list is allowed: corner
        // normals come first, then the face normal, then +Z.
        const bool has_corners = t < mesh.vertex_normals.size();
        const ::Vec3 face = t < mesh.face_normals.size() ? mesh.face_normals[t] : ::Vec3{0, 0, 1};
        for (std::size_t c = 0; c < 3; ++c) {
            out.positions.push_back(rv(mesh.triangles[t][c]));
            out.normals.push_back(rv(has_corners ? mesh.vertex_normals[t][c] : face));
            // Corners are not shared, so the index is simply the running vertex number: triangle 2
            // uses 6, 7 and 8.
            indices[3 * t + c] = static_cast<std::uint32_t>(3 * t + c);
        }
    }
    out.indices = std::move(indices);
    out.render_world_only = true;
    return out;
}

// Gives six points per triangle, two for each edge. An edge shared by two triangles is therefore
// in the list twice.
render::Mesh model_edge_mesh(const LoadedMesh& mesh) {
    std::vector<render::Vec3> points;
    points.reserve(mesh.triangles.size() * 6);
    for (const auto& t : mesh.triangles) {
        for (std::size_t c = 0; c < 3; ++c) {
            points.push_back(rv(t[c]));
            // The remainder closes the triangle: for corner 2 the next one is 0, which gives the
            // edge CA.
            points.push_back(rv(t[(c + 1) % 3]));
        }
    }
    render::Mesh out = render::line_list_mesh(points);
    // Replaces whatever normals the line mesh came with by +Y; their number stays the same, so
    // they still match the positions.
    std::fill(out.normals.begin(), out.normals.end(), render::Vec3{0.0f, 1.0f, 0.0f});
    return out;
}

render::StandardMaterial model_material_for_mode(std::uint8_t mode, const std::array<float, 3>& color) {
    // Only exact zeros count as unset and give the default green; a nearly black colour such as
    // 0.01, 0, 0 is used as it is.
    const bool unset = color[0] == 0.0f && color[1] == 0.0f && color[2] == 0.0f;
    const render::Color model = unset ? render::Color{0.22f, 0.75f, 0.40f, 1.0f} : render::Color{color[0], color[1], color[2], 1.0f};
    render::StandardMaterial m;
    m.double_sided = true;
    m.cull_mode = render::CullMode::None;
    switch (mode) {
    case 1: m.base_color = model; m.perceptual_roughness = 0.15f; m.metallic = 0.7f; m.reflectance = 0.8f; break;
    case 2: m.base_color = model; m.perceptual_roughness = 0.95f; m.metallic = 0.0f; m.reflectance = 0.1f; break;
    case 3: m.base_color = {0.82f, 0.74f, 0.65f, 1.0f}; m.perceptual_roughness = 0.85f; m.metallic = 0.0f; m.reflectance = 0.1f; break;
    case 4:
        m.base_color = {model.r, model.g, model.b, 0.28f};
        m.perceptual_roughness = 0.5f;
        m.alpha_mode = render::AlphaMode::Blend;
        break;
    case 5:
        // The surface is fully transparent in this mode; what is seen are the edge lines, which
        // the update spawns as a second entity.
        m.base_color = {0.0f, 0.0f, 0.0f, 0.0f};
        m.alpha_mode = render::AlphaMode::Blend;
        m.unlit = true;
        m.double_sided = false;
        m.cull_mode = render::CullMode::Back;
        break;
    default: m.base_color = model; m.perceptual_roughness = 0.55f; m.metallic = 0.1f; m.reflectance = 0.5f; break;
    }
    return m;
}

float effective_model_opacity(float model_opacity) {
    // The negated comparison sends NaN to 1 as well. Small positive values are raised, so 0.05
    // becomes 0.1 and the model cannot vanish.
    if (!(model_opacity > 0.0f)) return 1.0f;
    return std::clamp(model_opacity, 0.1f, 1.0f);
}

void update_mesh_render(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    if (!state.mesh) {
        // A model dropped from the state (a project whose model failed to load) leaves the view too.
        for (const ecs::Entity e : ctx.world.query<MeshMarker>()) ctx.commands.despawn(e);
        // Without this reset, a model that comes back with matching keys would be taken as already
        // shown and never be spawned.
        handles.mesh_key_triangles = 0;
        handles.mesh_key_mode = 255;
        handles.model_material.reset();
        return;
    }
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    const float opacity = effective_model_opacity(state.model_opacity);
    const std::uint64_t triangles = state.mesh->triangles.size();
    // Mode 255 marks that nothing is built, so it never matches. The load count tells apart two
    // models with equal triangle counts.
    const bool key_matches = handles.mesh_key_triangles == triangles && handles.mesh_key_mode != 255 &&
                             handles.mesh_key_mode == state.render_mode && handles.mesh_key_color == state.model_color &&
                             handles.mesh_key_load == state.model_load_count;
    if (key_matches) {
        if (std::fabs(handles.mesh_key_opacity - opacity) <= 0.0001f) return;
        if (handles.model_material) {
            // In modes 4 and 5 the material stays untouched, yet the new opacity is still recorded
            // below, so the next run returns early.
            if (auto* material = materials.get_mut(*handles.model_material); material && mode_takes_opacity(state.render_mode)) {
                apply_opacity(*material, opacity);
            }
            const auto* material = materials.get(*handles.model_material);
            std::optional<render::Color> base = material ? std::optional(material->base_color) : std::nullopt;
            // Under a collision flash the material holds the tint: keep the colour to restore, take only the opacity.
            if (base && handles.flash_shown && handles.model_base_color) {
                base = render::Color{handles.model_base_color->r, handles.model_base_color->g, handles.model_base_color->b, base->a};
            }
            handles.model_base_color = base;
        }
        handles.mesh_key_opacity = opacity;
        return;
    }

    // The surface and the wireframe's edges carry the same marker, so this one loop removes both.
    for (const ecs::Entity e : ctx.world.query<MeshMarker>()) ctx.commands.despawn(e);
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    render::StandardMaterial material = model_material_for_mode(state.render_mode, state.model_color);
    if (mode_takes_opacity(state.render_mode)) apply_opacity(material, opacity);
    const ecs::Handle<render::Mesh> mesh_handle = meshes.add(model_surface_mesh(*state.mesh));
    const ecs::Handle<render::StandardMaterial> material_handle = materials.add(material);
    handles.mesh_key_opacity = opacity;
    handles.model_material = material_handle;
    // Read after the opacity was applied, so the remembered colour has the alpha really shown.
    handles.model_base_color = material.base_color;
    // The new material has no tint, so a flash shown on the old one no longer counts.
    handles.flash_shown = false;
    ctx.commands.spawn(render::Transform{}, render::Mesh3d{mesh_handle}, render::MeshMaterial3d{material_handle},
                       render::Visibility{}, MeshMarker{});
    if (state.render_mode == 5) {
        render::StandardMaterial edges;
        edges.base_color = {0.28f, 0.72f, 0.45f, 1.0f};
        edges.unlit = true;
        ctx.commands.spawn(render::Transform{}, render::Mesh3d{meshes.add(model_edge_mesh(*state.mesh))},
                           render::MeshMaterial3d{materials.add(edges)}, render::Visibility{}, MeshMarker{});
    }
    // With these keys stored, the next run with an unchanged state skips the rebuild.
    handles.mesh_key_triangles = triangles;
    handles.mesh_key_mode = state.render_mode;
    handles.mesh_key_color = state.model_color;
    handles.mesh_key_load = state.model_load_count;
}
