// What surface lies at a picked point: the exact CAD face where the model carries face data,
// otherwise a least-squares primitive fitted to the mesh around the pick; and the short hover
// description of a surface. Pure functions of the loaded model.
#pragma once
#include "app/vec3.h"
#include "feature_fit/surface_fit.h"
#include "loader/loaded_mesh.h"

#include <cstdint>
#include <optional>

// The primitive at the pick on `triangle`. CAD planes, cylinders and spheres come from the face
// data (label "CAD"); cones, tori, other faces and meshes without face data are fitted: first the
// smooth region of the triangle, then the points within growing radii of the pick (a cylinder or
// sphere ends the search, the first plane is the fallback). Without a primitive, the result of the
// widest attempt tells how close it came. Never fails.
[[nodiscard]] SurfaceFit classify_pick(Vec3 pick, std::uint64_t triangle, const LoadedMesh& mesh);

// The face of the triangle (or its smooth region on a mesh without face data) with its hover text
// and a representative unit normal. `allow_fit` permits the primitive fit on triangles without
// face data. Nothing only for a triangle index outside the model.
[[nodiscard]] std::optional<SurfaceInfo> describe_surface(const LoadedMesh& mesh, std::uint64_t triangle,
                                                          bool allow_fit);
