// Mesh assets and the standard shape builders. A mesh is a triangle list or a line list with
// per-vertex positions, normals, optional UV0 and linear vertex colours, and optional u32 indices.
// A mesh marked render-world-only loses its CPU copy once the renderer has uploaded it.
#pragma once
#include "platform/render/math.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace render {

enum class Topology { TriangleList, LineList };

struct Mesh {
    Topology topology = Topology::TriangleList;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;   // one per position, or empty (then (0, 0, 1) is used)
    std::vector<Vec2> uv0;       // one per position, or empty
    std::vector<Vec4> colors;    // linear RGBA, one per position, or empty (white)
    std::optional<std::vector<std::uint32_t>> indices;
    bool render_world_only = false;  // the renderer may drop the CPU copy after upload
    bool cpu_data_dropped = false;   // set by the renderer when it dropped the copy
};

// Axis-aligned box of the positions; nothing for an empty mesh.
struct Aabb {
    Vec3 min, max;
};
[[nodiscard]] std::optional<Aabb> mesh_bounds(const Mesh& mesh);
// Number of vertices a draw consumes (the index count when indexed).
[[nodiscard]] std::size_t draw_count(const Mesh& mesh);

// --- Builders
// Capped cylinder centred on the origin, axis along +Y, from y = -height/2 to +height/2.
// Vertex layout, in this order:
//   side: (segments + 1) rings from the bottom up, each of (resolution + 1) vertices at angles
//         2π·k/resolution, k = 0 … resolution (the seam vertex repeated), position
//         (r·cos θ, y, r·sin θ), normal (cos θ, 0, sin θ), uv (k/resolution, ring/segments);
//   top cap: resolution vertices at y = +height/2, normal +Y, uv 0.5·(cos θ + 1), 1 − 0.5·(sin θ + 1);
//   bottom cap: the same at y = −height/2 with normal −Y.
// Vertex count (segments + 1)·(resolution + 1) + 2·resolution; index count
// 6·segments·resolution + 6·(resolution − 2). Triangles face outward (counter-clockwise).
[[nodiscard]] Mesh capped_cylinder_mesh(float radius, float height, std::uint32_t resolution, std::uint32_t segments);
// UV sphere centred on the origin with its poles on ±Y. Vertex layout: (stacks + 1) rings from the
// +Y pole (ring i at polar angle π·i/stacks) down to the −Y pole, each of (sectors + 1) vertices at
// azimuth 2π·j/sectors, j = 0 … sectors; position r·(sin φ·cos θ, cos φ, −sin φ·sin θ), normal the
// unit position, uv (j/sectors, i/stacks). Vertex count (stacks + 1)·(sectors + 1); index count
// 6·sectors·(stacks − 1) (one triangle per sector at each pole row).
[[nodiscard]] Mesh uv_sphere_mesh(float radius, std::uint32_t sectors, std::uint32_t stacks);
// Box centred on the origin with the given edge lengths: 24 vertices, four per face in the order
// +X, −X, +Y, −Y, +Z, −Z, each face with its own normal and uv (0, 0)–(1, 1); 36 indices.
[[nodiscard]] Mesh cuboid_mesh(float size_x, float size_y, float size_z);
// Line list of the given points taken in pairs (an odd last point is dropped), normal (0, 0, 1)
// on every vertex, no indices, render world only. An empty list gives a valid empty mesh.
[[nodiscard]] Mesh line_list_mesh(const std::vector<Vec3>& points);

} // namespace render
