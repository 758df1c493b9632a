// Point sets for the primitive fit, gathered from the loaded model: the smooth region around a
// triangle and the model points near a pick; and the angular extent of a recognised cylinder.
// Pure functions of the mesh; nothing is cached between calls.
#pragma once
#include "basics/vec3.h"
#include "feature_fit/surface_fit.h"
#include "loader/loaded_mesh.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>


// Triangles reachable from `start` over shared corners (welded at 1e-5 × the model extent) without
// a bend sharper than about 30.7° between neighbours (face normals' dot product below 0.86), in
// the order a breadth-first growth reaches them, `start` first; the growth stops once it holds
// `max_triangles` (the region nearest the start; with the model's tree it then also ends at a box
// around the start sized for that many). Empty for an index outside the model. With the model's
// tree the neighbours come from it, so the work follows the region, not the model.
[[nodiscard]] std::vector<std::uint32_t> grow_surface_region(std::uint64_t start, const LoadedMesh& mesh,
                                                             std::size_t max_triangles = SIZE_MAX);

// Fits the corners of the triangle's smooth region (scale: half the region's largest extent;
// half size of a plane: half its median extent). A cylinder gets the angular coverage of the region.
[[nodiscard]] SurfaceFit fit_surface_primitive(std::uint64_t triangle, const LoadedMesh& mesh);
// The same fit over a region already grown (triangle indices below the triangle count).
[[nodiscard]] SurfaceFit fit_region_primitive(std::span<const std::uint32_t> region, const LoadedMesh& mesh);

// Fits the model points within `radius` of the pick: the closest point of every triangle nearer
// than the radius and its corners within it; with `facing` given, only of triangles whose normal
// lies within 60° of it (the picked triangle's), so the faces around a bore or a side face do not
// join its points. A cylinder found this way is always Full.
[[nodiscard]] SurfaceFit fit_at_radius(Vec3 pick, const LoadedMesh& mesh, float radius,
                                       std::optional<Vec3> facing = std::nullopt);
// The same with the number of triangles it looked at, or nothing when more than `max_triangles`
// triangles reach the radius's box (the attempt is then not made).
struct RadiusFit {
    SurfaceFit fit;
    std::size_t triangles_seen = 0;
};
[[nodiscard]] std::optional<RadiusFit> fit_at_radius_within(Vec3 pick, const LoadedMesh& mesh, float radius,
                                                            std::size_t max_triangles,
                                                            std::optional<Vec3> facing = std::nullopt);

// Full, or the arc the points cover around the axis through `origin` when its largest angular gap
// exceeds both 3 × the typical gap and 20°. Points on the axis and non-finite angles are ignored.
[[nodiscard]] ArcCoverage angular_coverage(std::span<const Vec3> points, Vec3 origin, Vec3 axis);
