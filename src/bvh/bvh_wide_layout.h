// The wide layout (BvhWideLayout): derived from a built tree, and the nearest-hit and
// closest-point traversals over it. Used by build_bvh, bvh_ray_cast and bvh_closest_point; the
// answers are those of the scalar per-triangle rules over every triangle.
#pragma once
#include "bvh/bvh_records.h"

#include <optional>
#include <span>

// The layout of `bvh` (whose nodes and tri_indices are complete) over the triangles it was built from.
[[nodiscard]] BvhWideLayout build_wide_layout(const TriangleBvh& bvh, std::span<const Triangle> triangles);

// Nearest hit of origin + t · direction (both finite) with the rules of bvh_ray_cast, computed
// with the widest instruction set the processor offers.
[[nodiscard]] std::optional<BvhRayHit> wide_layout_cast(const BvhWideLayout& layout, Vec3 origin, Vec3 direction);

// bvh_closest_point over the layout (point finite, max_distance ≥ 0), with the same answer.
[[nodiscard]] std::optional<BvhClosestPoint> wide_layout_closest_point(const BvhWideLayout& layout, Vec3 point,
                                                                      float max_distance);

// --- Instruction sets (every one gives the same answers; tests compare them)

enum class LaneInstructions {
    Baseline,  // SSE2 on x86-64 (four lanes), plain code elsewhere
    Avx2,      // eight lanes; x86-64 processors that have AVX2, GCC builds only
};

[[nodiscard]] bool lane_instructions_available(LaneInstructions set);

// wide_layout_cast with the given instruction set, which must be available.
[[nodiscard]] std::optional<BvhRayHit> wide_layout_cast(const BvhWideLayout& layout, Vec3 origin, Vec3 direction,
                                                       LaneInstructions set);
[[nodiscard]] std::optional<BvhClosestPoint> wide_layout_closest_point(const BvhWideLayout& layout, Vec3 point,
                                                                      float max_distance, LaneInstructions set);
