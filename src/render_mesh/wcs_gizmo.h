// The work-offset triad: three arrows (X red, Y green, Z blue) at the work-offset origin, turned by
// the work-offset rotation. No triad while the origin is (0, 0, 0).
#pragma once
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"
#include "platform/render/math.h"
#include "platform/render/mesh.h"
#include "platform/render/scene.h"

#include <array>
#include <cstdint>

struct WcsMarker {};

// --- Geometry
// The work-offset rotation from its angles in degrees: R = Rx(rx) · Ry(ry) · Rz(rz), that is first
// about Z, then Y, then X, all about the fixed model axes.
[[nodiscard]] render::Quat wcs_rotation(float rx_deg, float ry_deg, float rz_deg);
// Arrow length: 20 without a model (extent 0 passed as none), else max(0.12 × extent, 5).
[[nodiscard]] float wcs_arrow_length(const LoadedMesh* model);

struct WcsArrow {
    render::Vec3 origin;
    render::Vec3 direction;  // normalised by the builder
    float length = 20.0f;
    float shaft_radius = 0.7f;
    float head_radius = 1.8f;
    float head_length = 4.0f;
    render::Color color;     // sRGB
};
// The arrow's two parts: the shaft from the origin to length − head length, then the head up to
// length; both closed 10-sided cylinders turned from +Y onto the direction.
struct WcsArrowParts {
    render::Transform shaft, head;
    float shaft_length = 0.0f;
};
[[nodiscard]] WcsArrowParts wcs_arrow_parts(const WcsArrow& arrow);
// Adds one unlit material and two meshes and queues the arrow's shaft and head entities.
void build_wcs_arrows(ecs::Commands& commands, ecs::Assets<render::Mesh>& meshes,
                      ecs::Assets<render::StandardMaterial>& materials, const WcsArrow& arrow);

// --- System
// The triad's change key: the bit patterns of the origin, the three angles and the model extent.
using WcsGizmoKey = std::array<std::uint32_t, 8>;
// Rebuilds the triad when the work offset or the model extent changes (bit for bit).
void update_wcs_gizmo(ecs::SystemContext& ctx);
