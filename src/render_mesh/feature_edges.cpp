/*
 * Finds the edges of the model worth drawing and shows them as one line mesh. The search first
 * collects each triangle side in a hash map under a welded key, so that two neighbouring triangles
 * meet in one entry, then tests the angle and CAD faces of each pair and emits lifted end points.
 * The update system repeats this only when the wanted state, triangle count or load count differs
 * from the keys in MeshHandles.
 */
#include "render_mesh/feature_edges.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/face_highlight.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/point_scene.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

using EdgeKey = std::array<std::int64_t, 6>;  // as segment_key gives it

struct EdgeKeyHash {
    std::size_t operator()(const EdgeKey& k) const {
        std::size_t h = 1469598103934665603ull;
        // Each value is mixed in by XOR and then multiplied, so the order of the six numbers
        // affects the hash; the unsigned product may wrap freely.
        for (const std::int64_t v : k) h = (h ^ static_cast<std::size_t>(v)) * 1099511628211ull;
        return h;
    }
};

// The end points are those of the first triangle that brought the edge, while the welded key
// serves only for matching.
struct EdgeEntry {
    Vec3 a, b;
    std::array<std::uint32_t, 2> triangles{};
    std::uint8_t count = 0;
};

Vec3 normal_of(const LoadedMesh& m, std::uint32_t t) {
    return t < m.face_normals.size() ? m.face_normals[t] : Vec3{0.0f, 0.0f, 1.0f};
}

bool edge_drawn(const LoadedMesh& m, bool cad, std::uint32_t a, std::uint32_t b, float d) {
    // d is the dot product of the two normals. Without this test a NaN normal could still reach
    // the unconditional CAD borders below.
    if (std::isnan(d)) return false;
    // The limits are cosines, so a smaller d means a sharper edge: 0.866 is 30° and 0.985 is 10°.
    // A box edge at 90° gives 0 and is drawn; two coplanar triangles give 1 and are not.
    if (!cad) return d < 0.866f;
    const std::uint32_t fa = m.tri_face[a], fb = m.tri_face[b];
    if (fa == fb) return d < 0.866f;
    const bool a_in = fa < m.faces.size(), b_in = fb < m.faces.size();
    // A border between a triangle with a known face and one without is drawn at any angle. If
    // neither has one, only the 10° limit applies.
    if (a_in != b_in) return true;
    if (a_in && m.faces[fa].kind != m.faces[fb].kind) return true;
    return d < 0.985f;
}

} // namespace

render::Mesh build_line_mesh(std::vector<render::Vec3> positions) { return render::line_list_mesh(positions); }

std::vector<render::Vec3> feature_edge_lines(const LoadedMesh& m, float offset) {
    // The face list counts only when it has one entry per triangle, which keeps the tri_face
    // lookups in edge_drawn within range.
    const bool cad = !m.tri_face.empty() && m.tri_face.size() == m.triangles.size();
    std::unordered_map<EdgeKey, EdgeEntry, EdgeKeyHash> edges;
    // A closed mesh has one and a half edges per triangle, so this leaves room without rehashing.
    edges.reserve(m.triangles.size() * 2);
    for (std::uint32_t t = 0; t < m.triangles.size(); ++t) {
        const auto& tri = m.triangles[t];
        for (int e = 0; e < 3; ++e) {
            const Vec3 p = tri[e], q = tri[(e + 1) % 3];
            // Neighbours with consistent winding run along their shared side in opposite
            // directions, so pairing depends on segment_key giving the same key both ways.
            auto [it, fresh] = edges.try_emplace(segment_key({p.x, p.y, p.z}, {q.x, q.y, q.z}));
            if (fresh) {
                it->second.a = p;
                it->second.b = q;
            }
            // The count stops at 2: further triangles on the same edge are ignored and the first
            // two decide.
            if (it->second.count < 2) it->second.triangles[it->second.count++] = t;
        }
    }
    std::vector<render::Vec3> lines;
    for (const auto& [key, entry] : edges) {
        // A side with a single triangle, as on an open rim, is not drawn.
        if (entry.count != 2) continue;
        const auto [a, b] = entry.triangles;
        const Vec3 na = normal_of(m, a), nb = normal_of(m, b);
        if (!edge_drawn(m, cad, a, b, dot(na, nb))) continue;
        // Exactly opposite normals sum to zero, and such an edge stays unlifted.
        const Vec3 lift = normalized_or_zero(na + nb) * offset;
        const Vec3 p = entry.a + lift, q = entry.b + lift;
        lines.push_back({p.x, p.y, p.z});
        lines.push_back({q.x, q.y, q.z});
    }
    return lines;
}

render::StandardMaterial edge_line_material() {
    render::StandardMaterial m;
    m.base_color = {0.2f, 0.22f, 0.28f, 1.0f};
    m.unlit = true;
    return m;
}

void update_feature_edges(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    if (!state.mesh) {
        // A model dropped from the state (a project whose model failed to load) takes its lines along.
        for (const ecs::Entity e : ctx.world.query<EdgeMarker>()) ctx.commands.despawn(e);
        // Zero means that nothing is built, so the next model is processed even if its counts
        // match the old ones.
        handles.edges_key_state = 0;
        return;
    }
    // 2 means lines are wanted and 1 that they are switched off; both differ from the 0 of a
    // missing model.
    const std::uint8_t wanted = state.show_edges && state.render_mode != 5 ? 2 : 1;
    const std::uint64_t triangles = state.mesh->triangles.size();
    if (handles.edges_key_state != 0 && handles.edges_key_triangles == triangles && handles.edges_key_state == wanted &&
        handles.edges_key_load == state.model_load_count) {
        return;
    }
    handles.edges_key_triangles = triangles;
    handles.edges_key_state = wanted;
    handles.edges_key_load = state.model_load_count;
    for (const ecs::Entity e : ctx.world.query<EdgeMarker>()) ctx.commands.despawn(e);
    if (triangles == 0 || wanted == 1) return;
    // The factor is twice that of the face overlays, so the lines lie above a highlighted face.
    std::vector<render::Vec3> lines = feature_edge_lines(*state.mesh, surface_lift(*state.mesh, 0.0008f));
    if (lines.empty()) return;
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    ctx.commands.spawn(render::Transform{}, render::Mesh3d{meshes.add(build_line_mesh(std::move(lines)))},
                       render::MeshMaterial3d{materials.add(edge_line_material())}, render::Visibility{}, EdgeMarker{});
}
