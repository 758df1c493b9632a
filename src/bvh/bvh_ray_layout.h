// The ray query's wide layout (BvhRayLayout): derived from a built tree, and the nearest-hit
// traversal over it. Used by build_bvh and bvh_ray_cast; its answers are those of the scalar
// per-triangle test over every triangle.
#pragma once
#include "bvh/triangle_bvh.h"

#include <optional>
#include <span>

// The layout of `bvh` (whose nodes and tri_indices are complete) over the triangles it was built from.
[[nodiscard]] BvhRayLayout build_ray_layout(const TriangleBvh& bvh, std::span<const Triangle> triangles);

// Nearest hit of origin + t · direction (both finite) with the rules of bvh_ray_cast, computed
// with the widest instruction set the processor offers.
[[nodiscard]] std::optional<BvhRayHit> ray_layout_cast(const BvhRayLayout& layout, Vec3 origin, Vec3 direction);

// --- Instruction sets (every one gives the same answers; tests compare them)

enum class RayInstructionSet {
    Baseline,  // SSE2 on x86-64 (four lanes), plain code elsewhere
    Avx,       // eight lanes; x86-64 processors that have AVX, GCC builds only
};

[[nodiscard]] bool ray_instruction_set_available(RayInstructionSet set);

// ray_layout_cast with the given instruction set, which must be available.
[[nodiscard]] std::optional<BvhRayHit> ray_layout_cast(const BvhRayLayout& layout, Vec3 origin, Vec3 direction,
                                                       RayInstructionSet set);
