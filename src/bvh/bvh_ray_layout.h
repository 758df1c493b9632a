// The ray query's wide layout (BvhRayLayout): derived from a built tree, and the nearest-hit
// traversal over it. Used by build_bvh and bvh_ray_cast; its answers are those of the scalar
// per-triangle test over every triangle.
#pragma once
#include "bvh/triangle_bvh.h"

#include <optional>
#include <span>

// The layout of `bvh` (whose nodes and tri_indices are complete) over the triangles it was built from.
[[nodiscard]] BvhRayLayout build_ray_layout(const TriangleBvh& bvh, std::span<const Triangle> triangles);

// Nearest hit of origin + t · direction (both finite) with the rules of bvh_ray_cast.
[[nodiscard]] std::optional<BvhRayHit> ray_layout_cast(const BvhRayLayout& layout, Vec3 origin, Vec3 direction);
