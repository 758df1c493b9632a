// The records of the triangle tree and its query answers: the tree as built, the wide layout its
// queries walk, a ray hit and a closest point. The building and the queries are in triangle_bvh.h.
#pragma once
#include "basics/vec3.h"
#include "bvh/large_page_allocator.h"

#include <array>
#include <cstdint>
#include <vector>

using Triangle = std::array<Vec3, 3>;

// One node, in pre-order: an inner node's left child is the next node. `count` 0 marks an inner
// node (`first_or_left` = left child); a leaf covers tri_indices[first_or_left, +count).
struct BvhNode {
    Vec3 min{};
    Vec3 max{};
    std::uint32_t first_or_left = 0;
    std::uint32_t count = 0;
    std::uint32_t right = 0;
    bool operator==(const BvhNode&) const = default;
};

// The layout the ray and closest-point queries walk, derived from the tree above: up to eight of
// its nodes per wide node and every leaf's triangles in packs of eight, so that
// eight boxes or triangles are tested at once. Arrays of eight are lanes: child or triangle k of
// the node or pack.
inline constexpr int bvh_lanes = 8;

struct alignas(64) BvhWideNode {
    // The children's boxes, [0] min and [1] max, then x, y, z, taken unchanged from the tree; an
    // unused slot holds an empty box (min +∞, max −∞) that no ray enters.
    alignas(32) float bounds[2][3][bvh_lanes];
    std::uint32_t child[bvh_lanes];           // wide node, or a leaf's first pack
    std::uint32_t triangle_count[bvh_lanes];  // of a leaf; 0 for a wide node
    bool operator==(const BvhWideNode&) const = default;
};

// The corners of eight triangles, unchanged, so that the tests on them answer bit for bit as on
// the mesh's own triangles, and their triangle numbers; five whole cache lines. Unused lanes hold a
// zero triangle, which no ray hits, numbered 0xFFFFFFFF.
struct alignas(64) BvhTrianglePack {
    alignas(32) float a[3][bvh_lanes];    // corner 1: x, y, z, then lane
    alignas(32) float b[3][bvh_lanes];
    alignas(32) float c[3][bvh_lanes];
    std::uint32_t triangle[bvh_lanes];
    bool operator==(const BvhTrianglePack&) const = default;
};

// Vectors of the tree and its wide layout: queries read them at random and a build writes tens of
// megabytes of them at once, so they are kept on huge pages where the system offers them.
template <typename T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;

// The packs [first, first + count) of a wide node's children, when all of them are leaves and
// fill at most one pack per lane; count 0 for any other node. A ray query starts loading them as
// it goes to the node, one node's test before it knows which of them it needs.
struct BvhPackRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool operator==(const BvhPackRun&) const = default;
};

struct BvhWideLayout {
    LargeVector<BvhWideNode> nodes;      // node 0 is the root; empty for an empty mesh
    LargeVector<BvhTrianglePack> packs;  // a leaf's packs follow each other, leaves in tree order
    LargeVector<BvhPackRun> leaf_packs;  // one per node
    bool operator==(const BvhWideLayout&) const = default;
};

struct TriangleBvh {
    LargeVector<BvhNode> nodes;               // node 0 is the root; empty for an empty mesh
    LargeVector<std::uint32_t> tri_indices;   // triangle numbers, one contiguous run per leaf
    std::uint64_t tri_count = 0;              // triangles of the mesh the tree was built for
    std::uint64_t skipped_non_finite = 0;     // triangles left out: a corner was NaN or infinite
    BvhWideLayout wide_layout;                // derived from nodes and tri_indices for the queries
    bool operator==(const TriangleBvh&) const = default;
};

struct BvhRayHit {
    float t = 0.0f;               // in lengths of the direction vector
    std::uint32_t triangle = 0;
    bool operator==(const BvhRayHit&) const = default;
};

struct BvhClosestPoint {
    std::uint32_t triangle = 0;
    Vec3 point{};                 // closest_point_on_triangle of that triangle
    float distance = 0.0f;        // |query − point|, mm
    bool operator==(const BvhClosestPoint&) const = default;
};
