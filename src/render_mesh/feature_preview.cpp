/*
 * Shows the surface fit currently under the pointer as a single translucent entity. The update
 * system compares the hovered fit with the one stored in MeshHandles; when they differ it removes
 * the old shape and, if a fit is present, builds a new one. The mesh is made around the local
 * origin, with discs and rings around local Y, and the transform then moves it to the fit and
 * turns Y onto its normal or axis.
 */
#include "render_mesh/feature_preview.h"

#include "app/app_state.h"
#include "render_mesh/mesh_handles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

render::Quat rotation_from_y(const Vec3& direction) {
    const Vec3 n = normalized_or_zero(direction);
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return {};
    const float d = n.y;
    // Directions almost parallel to Y are settled before the general formula. Near -Y, w would
    // approach zero and the turning axis would be undefined, so a fixed half turn is used.
    if (d > 0.99999976f) return {};
    if (d < -0.99999976f) return {0.0f, 0.0f, 1.0f, 0.0f};  // half a turn about Z
    // The vector part is the cross product of +Y and n, and w is 1 plus their dot product;
    // normalising gives the half-angle quaternion. For n = +X this yields (0, 0, -0.707, 0.707), a
    // turn of -90° about Z.
    const float x = n.z, z = -n.x, w = 1.0f + d;
    const float len = std::sqrt(x * x + z * z + w * w);
    return {x / len, 0.0f, z / len, w / len};
}

render::Mesh torus_ring_mesh(float major, float tube) {
    constexpr int rings = 48, sides = 10;
    constexpr float tau = 2.0f * std::numbers::pi_v<float>;
    render::Mesh m;
    m.positions.reserve((rings + 1) * (sides + 1));
    m.normals.reserve((rings + 1) * (sides + 1));
    m.uv0.reserve((rings + 1) * (sides + 1));
    // Both loops include their end value, so the seam has its own vertices and the texture
    // coordinates reach 1 instead of jumping back to 0 within a face.
    for (int i = 0; i <= rings; ++i) {
        const float theta = static_cast<float>(i) * tau / rings;
        const render::Vec3 centre{major * std::cos(theta), 0.0f, major * std::sin(theta)};
        for (int j = 0; j <= sides; ++j) {
            const float phi = static_cast<float>(j) * tau / sides;
            const render::Vec3 p{(major + tube * std::cos(phi)) * std::cos(theta), tube * std::sin(phi),
                                 (major + tube * std::cos(phi)) * std::sin(theta)};
            m.positions.push_back(p);
            // Measured from the centre of the tube at this angle, not from the ring's centre, so
            // the shading follows the round tube.
            m.normals.push_back(render::normalize_or_zero(p - centre));
            m.uv0.push_back({static_cast<float>(i) / rings, static_cast<float>(j) / sides});
        }
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(rings * sides * 6);
    for (std::uint32_t i = 0; i < rings; ++i) {
        for (std::uint32_t j = 0; j < sides; ++j) {
            // a and b are the same side position on neighbouring rings, 11 vertices apart. The
            // first cell has a = 0 and b = 11 and gives triangles 0, 1, 11 and 1, 12, 11, both
            // wound to face outwards.
            const std::uint32_t a = i * (sides + 1) + j, b = (i + 1) * (sides + 1) + j;
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    m.indices = std::move(indices);
    return m;
}

float preview_disc_radius(const FitPlane& plane, const LoadedMesh* model) {
    float s = 8.0f;
    if (plane.half_size) {
        s = *plane.half_size;
    } else if (model) {
        s = 0.06f * model_largest_extent(*model);
    }
    // A model with a largest side of 200 gives 12, while one of 10 gives 0.6 and is raised to 1.
    // The limits also apply to a size taken from the fit.
    return std::min(std::max(s, 1.0f), 400.0f);
}

float preview_sphere_radius(float radius) { return radius * 1.02f; }

// Radius 10 gives 0.6; radius 1 would give 0.06 and is raised to 0.15; radius 50 would give 3 and
// is cut to 2.
float preview_ring_tube(float radius) { return std::min(std::max(0.06f * radius, 0.15f), 2.0f); }

FeaturePreviewShape feature_preview_shape(const FitPrimitive& fit, const LoadedMesh* model) {
    FeaturePreviewShape shape;
    if (const auto* sphere = std::get_if<FitSphere>(&fit)) {
        shape.mesh = render::uv_sphere_mesh(preview_sphere_radius(sphere->radius), 24, 16);
        // A sphere looks the same from all directions, so only its position is set.
        shape.transform.translation = {sphere->center.x, sphere->center.y, sphere->center.z};
    } else if (const auto* plane = std::get_if<FitPlane>(&fit)) {
        shape.mesh = render::capped_cylinder_mesh(preview_disc_radius(*plane, model), 0.1f, 32, 1);
        shape.transform.translation = {plane->point.x, plane->point.y, plane->point.z};
        shape.transform.rotation = rotation_from_y(plane->normal);
    } else if (const auto* cylinder = std::get_if<FitCylinder>(&fit)) {
        shape.mesh = torus_ring_mesh(cylinder->radius, preview_ring_tube(cylinder->radius));
        shape.transform.translation = {cylinder->axis_point.x, cylinder->axis_point.y, cylinder->axis_point.z};
        shape.transform.rotation = rotation_from_y(cylinder->axis_dir);
    }
    return shape;
}

render::StandardMaterial feature_preview_material() {
    render::StandardMaterial m;
    m.base_color = {0.3f, 0.85f, 0.9f, 0.35f};
    m.emissive = {0.15f, 0.55f, 0.6f, 1.0f};
    m.unlit = true;
    m.alpha_mode = render::AlphaMode::Blend;
    // Back faces are kept, so the far side of the translucent shape shows through and a disc is
    // visible from either side.
    m.cull_mode = render::CullMode::None;
    return m;
}

void update_feature_preview(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    // Two empty values compare equal, so frames with nothing recognised end here.
    if (state.hover_fit == handles.preview_key) return;
    for (const ecs::Entity e : ctx.world.query<FeaturePreviewMarker>()) ctx.commands.despawn(e);
    handles.preview_key = state.hover_fit;
    // Reached after the despawn, so moving off a surface simply leaves no preview.
    if (!state.hover_fit) return;
    FeaturePreviewShape shape = feature_preview_shape(*state.hover_fit, state.mesh ? &*state.mesh : nullptr);
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<render::StandardMaterial>>();
    ctx.commands.spawn(shape.transform, render::Mesh3d{meshes.add(std::move(shape.mesh))},
                       render::MeshMaterial3d{materials.add(feature_preview_material())}, render::Visibility{},
                       render::NotShadowCaster{}, FeaturePreviewMarker{});
}
