// The origin axes: three thin rods in the axis colours through the work-offset zero, parallel to
// the world axes (the work offset's rotation is not applied), reaching equally far to both sides.
#pragma once
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"

struct OriginAxisMarker {};

struct OriginAxisSizes {
    float half_length = 300.0f;  // mm, from the zero point to each rod end
    float radius = 0.12f;        // mm
};
// 300 mm without a model, else three times the largest extent (at least 1); the radius is
// 0.0004 × the half length, at least 0.02 mm.
[[nodiscard]] OriginAxisSizes origin_axis_sizes(const LoadedMesh* model);
// Unlit, opaque, glowing in its own colour: axis 0 X red, 1 Y green, 2 Z blue.
[[nodiscard]] render::StandardMaterial origin_axis_material(int axis);

// Rebuilds the rods when they are switched on or off or the zero point moves by 0.01 mm.
void update_origin_axes(ecs::SystemContext& ctx);
