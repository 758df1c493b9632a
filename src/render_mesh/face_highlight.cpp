/*
 * Keeps up to two overlay entities on the model, one for the selected face and one for the hovered
 * face. Each run reduces the state to a small key and compares it, with the model load count, to
 * the one stored in MeshHandles. On a difference all overlays are removed and rebuilt from the
 * triangle lists of the faces, using copies of the model's triangles shifted along their normals.
 */
#include "render_mesh/face_highlight.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"

#include <algorithm>

// The lift grows with the model, so it stays in proportion at any size: a largest side of 200 with
// factor 0.0004 gives 0.08. Boxes smaller than 1 are treated as 1, which keeps the lift above zero
// for a positive factor.
float surface_lift(const LoadedMesh& model, float factor) {
    const Vec3 size = model.aabb_max - model.aabb_min;
    float largest = 1.0f;
    for (const float s : {size.x, size.y, size.z}) largest = std::max(largest, s);  // a NaN side never wins
    return largest * factor;
}

std::array<std::uint64_t, 6> face_highlight_key(const AppStateRes& state) {
    std::array<std::uint64_t, 6> key{1, 0, 0, 0, 0, 0};
    if (state.face_highlight && state.hovered_face && !state.hovered_face->triangles.empty()) {
        // Adding 1 separates a face that starts at triangle 0 from no face at all. The index is
        // widened first, so the largest 32-bit value does not wrap. First index and count stand
        // for the whole list, which is never compared itself.
        key[1] = std::uint64_t{state.hovered_face->triangles.front()} + 1;
        key[2] = state.hovered_face->triangles.size();
    }
    key[3] = state.mesh ? state.mesh->triangles.size() : 0;
    if (state.selected_face && !state.selected_face->triangles.empty()) {
        key[4] = std::uint64_t{state.selected_face->triangles.front()} + 1;
        key[5] = state.selected_face->triangles.size();
    }
    return key;
}

std::optional<render::Mesh> face_overlay_mesh(const LoadedMesh& model, float offset, const std::vector<std::uint32_t>& triangles) {
    render::Mesh mesh;
    for (const std::uint32_t t : triangles) {
        if (t >= model.triangles.size()) continue;
        const Vec3 n = t < model.face_normals.size() ? model.face_normals[t] : Vec3{0.0f, 0.0f, 1.0f};
        for (const Vec3& c : model.triangles[t]) {
            const Vec3 p = c + n * offset;
            mesh.positions.push_back({p.x, p.y, p.z});
            mesh.normals.push_back({n.x, n.y, n.z});
        }
    }
    if (mesh.positions.empty()) return std::nullopt;
    std::vector<std::uint32_t> indices(mesh.positions.size());
    // Vertices are numbered straight through, since triangles share none: neighbours with
    // different normals lift the same corner to different places.
    for (std::uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
    mesh.indices = std::move(indices);
    return mesh;
}

render::StandardMaterial face_overlay_material(render::Color color) {
    render::StandardMaterial m;
    m.base_color = color;
    m.unlit = true;
    m.double_sided = true;
    m.cull_mode = render::CullMode::None;
    m.alpha_mode = render::AlphaMode::Blend;
    return m;
}

namespace {

void build_face_highlight(ecs::SystemContext& ctx, const LoadedMesh& model, float offset,
                          const std::vector<std::uint32_t>& triangles, render::Color color) {
    std::optional<render::Mesh> mesh = face_overlay_mesh(model, offset, triangles);
    // A face whose triangles all lie outside the model gets no entity.
    if (!mesh) return;
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    ctx.commands.spawn(render::Transform{}, render::Mesh3d{meshes.add(std::move(*mesh))},
                       render::MeshMaterial3d{materials.add(face_overlay_material(color))}, render::Visibility{},
                       render::NotShadowCaster{}, FaceHighlightMarker{});
}

} // namespace

void update_face_highlight(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    const std::array<std::uint64_t, 6> key = face_highlight_key(state);
    // The load count catches a new model whose triangle count and face keys happen to equal the
    // old ones.
    if (handles.face_highlight_key == key && handles.face_highlight_key_load == state.model_load_count) return;
    handles.face_highlight_key = key;
    handles.face_highlight_key_load = state.model_load_count;
    for (const ecs::Entity e : ctx.world.query<FaceHighlightMarker>()) ctx.commands.despawn(e);
    // Checked after the despawn, so overlays disappear together with the model.
    if (!state.mesh) return;
    const LoadedMesh& model = *state.mesh;
    const float offset = surface_lift(model, 0.0004f);
    if (state.selected_face) build_face_highlight(ctx, model, offset, state.selected_face->triangles, selected_face_color);
    // When the pointer rests on the selected face only the selection is drawn; two blended layers
    // would otherwise stack and change its colour.
    const bool hovered_is_selected = key[1] == key[4] && key[2] == key[5];
    // A nonzero key[1] also proves that hovered_face holds a value, which the dereference below
    // depends on.
    if (key[1] != 0 && !hovered_is_selected) {
        build_face_highlight(ctx, model, offset, state.hovered_face->triangles, hovered_face_color);
    }
}
