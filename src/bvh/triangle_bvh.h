// Bounding-volume hierarchy over a mesh's triangles: built once per model, then only read, so any
// number of threads may query it at once. Every query takes the triangle list the tree was built
// from; callers holding a mesh check `tri_count` against it first.
#pragma once
#include "basics/vec3.h"
#include "bvh/bvh_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// --- Building

// Tree over `triangles` split at the median centroid of the axis of largest spread, the left part
// rounded up to whole leaves of 8 (leaves of at most 8, except where all centroids coincide).
// Triangles with a non-finite corner are left out of the tree and counted in skipped_non_finite;
// they are never returned by a query. A mesh of 2^32 triangles or more is a programming error.
[[nodiscard]] TriangleBvh build_bvh(std::span<const Triangle> triangles);

// --- Queries

// Every triangle whose own box overlaps the box [box_min, box_max], boundaries included;
// ascending triangle numbers, each once. With more than `max_found` of them the search stops
// early and returns max_found + 1 of them (which ones is unspecified): the caller's "too many".
[[nodiscard]] std::vector<std::uint64_t> bvh_query_aabb(const TriangleBvh& bvh,
                                                        std::span<const Triangle> triangles,
                                                        Vec3 box_min, Vec3 box_max,
                                                        std::size_t max_found = SIZE_MAX);

// Nearest hit along origin + t · direction with t > 1e-7 (Möller–Trumbore, |det| < 1e-7 misses);
// among hits at equal t the lowest triangle number. Nothing when every triangle is missed.
[[nodiscard]] std::optional<BvhRayHit> bvh_ray_cast(const TriangleBvh& bvh, std::span<const Triangle> triangles,
                                                    Vec3 origin, Vec3 direction);

// The triangle nearest to `point` (distance measured to closest_point_on_triangle, lowest triangle
// number among equally near ones), when its distance is at most `max_distance`; nothing otherwise.
[[nodiscard]] std::optional<BvhClosestPoint> bvh_closest_point(const TriangleBvh& bvh,
                                                               std::span<const Triangle> triangles,
                                                               Vec3 point, float max_distance);
