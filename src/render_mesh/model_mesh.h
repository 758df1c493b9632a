// The loaded model in the viewport: one mesh entity in the look of the render mode, the user's model
// colour and opacity, plus the triangle edges as lines in the wireframe mode. Rebuilt only when the
// model, the render mode or the colour changes; an opacity change is applied to the material in place.
#pragma once
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <array>

struct MeshMarker {};

// The surface mesh: three unshared vertices per triangle with corner normals where the list has
// them and face normals otherwise; indices 0 … 3n − 1; kept for rendering only.
[[nodiscard]] render::Mesh model_surface_mesh(const LoadedMesh& mesh);
// The edges AB, BC, CA of every triangle as a line list.
[[nodiscard]] render::Mesh model_edge_mesh(const LoadedMesh& mesh);
// The material of a render mode (0 Solid … 5 Wireframe) with the model colour (0,0,0 = unset).
[[nodiscard]] render::StandardMaterial model_material_for_mode(std::uint8_t render_mode, const std::array<float, 3>& model_color);
// 1 for 0 or less, else clamped to [0.1, 1].
[[nodiscard]] float effective_model_opacity(float model_opacity);

void update_mesh_render(ecs::SystemContext& ctx);
