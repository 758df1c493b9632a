// What surface lies at a picked point: the exact CAD face where the model carries face data,
// otherwise a least-squares primitive fitted to the mesh around the pick; and the short hover
// description of a surface. Pure functions of the loaded model.
#pragma once
#include "basics/vec3.h"
#include "feature_fit/surface_fit.h"
#include "loader/loaded_mesh.h"

#include <cstdint>
#include <optional>
#include <vector>

// The primitive at the pick on `triangle`. CAD planes, cylinders and spheres come from the face
// data (label "CAD"); cones, tori, other faces and meshes without face data are fitted: first the
// smooth region of the triangle, then the points within growing radii of the pick (a cylinder or
// sphere ends the search, the first plane is the fallback). Without a primitive, the result of the
// widest attempt tells how close it came. Never fails.
[[nodiscard]] SurfaceFit classify_pick(Vec3 pick, std::uint64_t triangle, const LoadedMesh& mesh);

// The face of the triangle (or its smooth region on a mesh without face data, grown to at most
// `max_region_triangles`) with its hover text and a representative unit normal. `allow_fit`
// permits the primitive fit on triangles without face data. Nothing only for a triangle index
// outside the model.
[[nodiscard]] std::optional<SurfaceInfo> describe_surface(const LoadedMesh& mesh, std::uint64_t triangle,
                                                          bool allow_fit, std::size_t max_region_triangles = SIZE_MAX);

// --- Recognition within a frame (the hover)

// How much one recognition under the pointer may do, whatever the model's size: the region grows
// to at most `region_triangles` triangles nearest the pick, and a radius attempt that would look
// at more than `radius_triangles` triangles is not made (nor the wider ones).
struct RecognitionBudget {
    std::size_t region_triangles = 20000;
    std::size_t radius_triangles = 20000;
};
struct HoverRecognition {
    SurfaceFit fit;
    // The triangles the result holds for while the pointer stays on them, ascending: the region a
    // mesh's primitive was fitted to; empty for CAD faces and radius fits, which follow the pick.
    std::vector<std::uint32_t> surface;
    std::size_t triangles_seen = 0;  // the work done: region triangles and triangles of radius attempts
};
// classify_pick within the budget: the same answer where the surface's region and the radii stay
// within it; beyond it, the fit of the part of the region nearest the pick.
[[nodiscard]] HoverRecognition recognise_under_pointer(Vec3 pick, std::uint64_t triangle, const LoadedMesh& mesh,
                                                       const RecognitionBudget& budget = {});
