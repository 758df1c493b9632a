/*
 * Turns the loaded scan into one mesh of small coloured tetrahedra and keeps a single entity
 * showing it. The update system compares the visibility, scan revision and tolerance bands with
 * the keys held in MeshHandles, and returns early when nothing changed. Otherwise it removes the
 * old entity and, if there is a visible scan with points, builds a new mesh, choosing the stride
 * first, then a colour for each drawn point, then twelve vertices around it.
 */
#include "render_mesh/cloud_render.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/scene_keys.h"

#include <array>
#include <cmath>

namespace {

struct Tetrahedron {
    std::array<render::Vec3, 12> corners;  // four faces of three corners, outward winding
    std::array<render::Vec3, 4> normals;
};

Tetrahedron marker_shape(float s) {
    // The corners all lie about s from the origin, so a marker is centred on its scan point and s
    // is its radius rather than its edge length. For t1, the root of 0.94² + 0.33² is about 0.996.
    const render::Vec3 t0{0, 0, s}, t1{0.94f * s, 0, -0.33f * s}, t2{-0.47f * s, 0.82f * s, -0.33f * s},
        t3{-0.47f * s, -0.82f * s, -0.33f * s};
    Tetrahedron t;
    t.corners = {t0, t1, t2, t0, t2, t3, t0, t3, t1, t1, t3, t2};
    for (std::size_t f = 0; f < 4; ++f) {
        const render::Vec3 a = t.corners[3 * f], b = t.corners[3 * f + 1], c = t.corners[3 * f + 2];
        // The outward winding makes this cross product point away from the centre; reordering the
        // corners above would flip the normals.
        t.normals[f] = render::normalize_or_zero(render::cross(b - a, c - a));
    }
    return t;
}

} // namespace

CloudBands cloud_bands(float result_tolerance, float result_warn_fraction) {
    // The comparisons are written so that NaN also falls back to the defaults.
    return {result_tolerance > 0.0f ? result_tolerance : 0.05f, result_warn_fraction > 0.0f ? result_warn_fraction : 0.7f};
}

render::Vec4 cloud_point_color(std::optional<float> distance, const CloudBands& bands) {
    if (!distance) return {0.55f, 0.57f, 0.6f, 1.0f};
    const float d = *distance;
    // The tests run from the narrowest band outwards, and only the last one looks at the sign.
    // With a tolerance of 0.05 and a fraction of 0.7, distances up to 0.035 are green and up to
    // 0.05 amber; beyond that, +0.08 is red and -0.08 blue.
    if (std::fabs(d) <= bands.warn_fraction * bands.tolerance) return {0.15f, 0.75f, 0.3f, 1.0f};
    if (std::fabs(d) <= bands.tolerance) return {0.95f, 0.75f, 0.1f, 1.0f};
    if (d > 0.0f) return {0.9f, 0.15f, 0.15f, 1.0f};
    return {0.15f, 0.35f, 0.95f, 1.0f};
}

std::uint64_t cloud_stride(std::uint64_t n) {
    // Rounding up keeps the drawn count within the limit: 250,000 points give a stride of 1, and
    // 250,001 give 2 and so 125,001 drawn. The lower bound of 1 keeps the stride usable as a
    // divisor for an empty scan.
    return std::max<std::uint64_t>(1, (n + cloud_max_drawn_points - 1) / cloud_max_drawn_points);
}

float cloud_marker_size(const LoadedMesh* model) {
    if (!model) return 0.15f;
    return 0.0015f * max_keep_number(model_largest_extent(*model), 1.0f);
}

render::Mesh cloud_mesh(std::span<const Vec3> points, std::span<const std::optional<float>> distances, const CloudBands& bands,
                        float marker_size) {
    render::Mesh mesh;
    mesh.render_world_only = true;
    const std::uint64_t n = points.size();
    if (n == 0) return mesh;
    const std::uint64_t k = cloud_stride(n);
    // Also rounded up, so point 0 is always included and the last index, (drawn - 1) * k, stays
    // below n. For 600,000 points k is 3 and 200,000 are drawn.
    const std::uint64_t drawn = (n + k - 1) / k;
    mesh.positions.reserve(12 * drawn);
    mesh.normals.reserve(12 * drawn);
    mesh.colors.reserve(12 * drawn);
    const Tetrahedron shape = marker_shape(marker_size);
    for (std::uint64_t j = 0; j < drawn; ++j) {
        const std::uint64_t i = j * k;
        const render::Vec3 p{points[i].x, points[i].y, points[i].z};
        const render::Vec4 color = cloud_point_color(i < distances.size() ? distances[i] : std::nullopt, bands);
        for (std::size_t c = 0; c < 12; ++c) {
            mesh.positions.push_back(p + shape.corners[c]);
            mesh.normals.push_back(shape.normals[c / 3]);
            mesh.colors.push_back(color);
        }
    }
    return mesh;
}

void update_cloud_render(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    const CloudBands bands = cloud_bands(state.result_tolerance, state.result_warn_fraction);
    // The keys come from the resolved bands, not the raw settings, so going from a tolerance of 0
    // to 0.05 causes no rebuild.
    const std::int32_t tolerance = scaled_key(bands.tolerance, 100000.0f);
    const std::int32_t warning = scaled_key(bands.warn_fraction, 1000.0f);
    if (handles.cloud_key_shown == state.cloud_visible && handles.cloud_key_revision == state.cloud_revision &&
        handles.cloud_key_tolerance == tolerance && handles.cloud_key_warning == warning) {
        return;
    }
    // Stored before the early return below, so a hidden or empty scan is handled once and not
    // again every frame.
    handles.cloud_key_shown = state.cloud_visible;
    handles.cloud_key_revision = state.cloud_revision;
    handles.cloud_key_tolerance = tolerance;
    handles.cloud_key_warning = warning;
    for (const ecs::Entity e : ctx.world.query<CloudMarker>()) ctx.commands.despawn(e);
    if (!state.point_cloud || !state.cloud_visible || state.point_cloud->points.empty()) return;

    const PointCloud& cloud = *state.point_cloud;
    render::StandardMaterial look;
    look.unlit = true;
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    // The vertices are already in world coordinates, so the transform stays the identity.
    ctx.commands.spawn(render::Transform{},
                       render::Mesh3d{meshes.add(cloud_mesh(cloud.points, cloud.deviations, bands,
                                                            cloud_marker_size(state.mesh ? &*state.mesh : nullptr)))},
                       render::MeshMaterial3d{materials.add(look)}, render::Visibility{}, CloudMarker{});
}
