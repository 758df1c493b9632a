// Geometry of picking: circles, axes and frames from one to three clicked points with their surface
// normals, the CAD face under a point, grid samples cast onto the model, and the measuring point a
// click ray passes. Free functions of plain values and the loaded model; never touch the state.
// Every degenerate input gives nothing (or, for the grid, fewer samples).
#pragma once
#include "basics/vec3.h"
#include "loader/loaded_mesh.h"
#include "picking/pick_records.h"
#include "project/probe_point.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using PickTriple = std::array<Vec3, 3>;

// --- Circles and axes from three picks

// Circumscribed circle; nothing for collinear or coincident points or a radius outside
// [1e-6, 1e6]. The normal points up (z ≥ 0) and snaps to a coordinate axis within about 15°.
[[nodiscard]] std::optional<PickCircle> circle_through_points(Vec3 pa, Vec3 pb, Vec3 pc);

// The wall axis of a hole or pin from three wall normals: the common direction of their pairwise
// cross products (pairs closer than about 11.5° skipped); nothing when fewer than two pairs count
// or they disagree by more than about 10°.
[[nodiscard]] std::optional<Vec3> section_axis_from_normals(Vec3 na, Vec3 nb, Vec3 nc);

// The circle through the picks projected onto the plane across their wall axis (so picks at
// different heights still give the section circle); the plain circle when there is no axis.
[[nodiscard]] std::optional<PickCircle> circle_in_pick_plane(const PickTriple& points, const PickTriple& normals);

// Largest angle between two of the normals, degrees.
[[nodiscard]] float normal_spread_deg(const PickTriple& normals);

// Centroid of the points with the normalised sum of the normals; nothing when they cancel.
[[nodiscard]] std::optional<PickFrame> pick_centroid_mean_normal(const PickTriple& points, const PickTriple& normals);

// The given cylinder axis, or else the section circle's centre and normal.
[[nodiscard]] std::optional<PickFrame> wall_axis_from_picks(const std::optional<PickFrame>& cylinder_axis,
                                                            const PickTriple& normals, const PickTriple& points);

// --- CAD faces

// The face of the triangle nearest to the point, within max(0.01 × the largest model extent, 0.05);
// nothing without face data.
[[nodiscard]] std::optional<std::uint32_t> nearest_face(const LoadedMesh& mesh, Vec3 point);
// A point picked on triangle `triangle`, laid onto the analytic surface of its CAD face in double
// precision: a plane at its offset, a cylinder or sphere at its radius. The tessellation's few
// micrometres then never reach a nominal (a top face at Z 0 gives Z 0, a wall at X −152.4 gives
// −152.4). A point without such a face, or farther from it than a pick could be, stays as picked.
[[nodiscard]] Vec3 point_on_analytic_face(const LoadedMesh& mesh, std::uint64_t triangle, Vec3 point);

// The CAD cylinder face most of the three picks lie on (the first pick's on a tie).
[[nodiscard]] std::optional<PickCylinder> cylinder_from_picks(const PickTriple& points, const LoadedMesh& mesh);

// The axis point level with the pick on a CAD cylinder, or the centre of a CAD sphere.
[[nodiscard]] std::optional<Vec3> face_centre_at_pick(const LoadedMesh& mesh, Vec3 point);

// --- Grid

// Grid counts as used: a value below 2 counts as 2, above 100 as 100.
inline constexpr std::uint64_t max_grid_count = 100;
[[nodiscard]] std::uint32_t grid_count(std::uint64_t requested);

// Columns × rows positions over the drag rectangle, row by row, the first row along axis_u. With a
// model every position is cast onto it along −normal (from 0.2 × the largest side above) and
// positions whose ray misses are dropped; without one each sample carries the drag normal.
[[nodiscard]] std::vector<GridSample> grid_points_on_surface(const GridDrag& drag, std::uint64_t columns,
                                                             std::uint64_t rows, const LoadedMesh* mesh);

// --- Measuring points under a click ray

// The point nearest the ray within max(0.0288 × the largest side, 0.5), in front of the eye; the
// earlier point on ties. For opening the point editor from a click.
[[nodiscard]] std::optional<std::size_t> point_marker_at_ray(Vec3 origin, Vec3 direction,
                                                             std::span<const ProbePoint> points, float largest_side);
// The same with the radius max(0.15 × the largest side, 2), for the path-editing tool.
[[nodiscard]] std::optional<std::size_t> edit_point_at_ray(Vec3 origin, Vec3 direction,
                                                           std::span<const ProbePoint> points, float largest_side);
