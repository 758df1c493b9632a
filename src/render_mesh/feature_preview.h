// In OTO-TANI mode, a translucent cyan shape shows what was recognised under the pointer before the
// click: a thin disc in a plane, a ring around a cylinder's axis, or the sphere itself.
#pragma once
#include "feature_fit/surface_fit.h"
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/scene.h"

struct FeaturePreviewMarker {};

// The rotation that takes +Y onto the unit direction by the shortest arc; a direction that cannot
// be normalised gives none.
[[nodiscard]] render::Quat rotation_from_y(const Vec3& direction);
// A ring of major radius R and tube radius r around the local Y axis, in the XZ plane: 49 × 11
// vertices (the seams repeated) and 2880 indices.
[[nodiscard]] render::Mesh torus_ring_mesh(float major_radius, float tube_radius);
// The disc radius of a plane preview: the fit's size, else 0.06 × the model's largest side, else 8;
// kept within 1..400.
[[nodiscard]] float preview_disc_radius(const FitPlane& plane, const LoadedMesh* model);
// The radius of a sphere's preview: 2 % over the fitted radius. At the fitted radius the coarse
// preview's flat facets lie inside the model's own finer sphere and the preview is hidden by the
// very surface it shows.
[[nodiscard]] float preview_sphere_radius(float radius);
// The tube radius of a cylinder's ring: 0.06 × its radius, kept within 0.15..2.
[[nodiscard]] float preview_ring_tube(float radius);

struct FeaturePreviewShape {
    render::Mesh mesh;
    render::Transform transform;
};
[[nodiscard]] FeaturePreviewShape feature_preview_shape(const FitPrimitive& fit, const LoadedMesh* model);
[[nodiscard]] render::StandardMaterial feature_preview_material();

void update_feature_preview(ecs::SystemContext& ctx);
