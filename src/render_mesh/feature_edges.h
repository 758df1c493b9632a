// Dark lines over the model along its sharp edges and the borders between CAD faces, so the shape
// stays readable in the shaded view. Drawn while "Kenar çizgileri" is on and the view is not
// wireframe; rebuilt only when that state or the model changes.
#pragma once
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <vector>

struct EdgeMarker {};

// A line-list mesh of the positions taken in pairs (render::line_list_mesh).
[[nodiscard]] render::Mesh build_line_mesh(std::vector<render::Vec3> positions);

// The drawn edges as segment end points in pairs, each lifted by `offset` along the mean normal of
// its two triangles. An edge is drawn only where exactly two triangles meet (the first two in
// triangle order, corners welded at thousandths of a millimetre): without CAD faces, or inside one
// CAD face, when their normals differ by more than about 30°; across two CAD faces of different
// kinds always; across two of the same kind when they differ by more than about 10°.
[[nodiscard]] std::vector<render::Vec3> feature_edge_lines(const LoadedMesh& model, float offset);

// Unlit opaque dark grey.
[[nodiscard]] render::StandardMaterial edge_line_material();

void update_feature_edges(ecs::SystemContext& ctx);
