// Turns the CAD import layer's record into the model mesh: triangles from the node list, a flat
// normal per triangle, corner normals smoothed within 40° (sharp across creases), face data and
// the bounding box. The tree is left to the caller.
#pragma once
#include "basics/result.h"
#include "loader/loaded_mesh.h"
#include "occt_import/occt_mesh_data.h"

// Fails with "Modelde üçgen yok: …" when the record holds no triangle. A face list that does not match
// the triangles is dropped (the mesh then carries no face data), not an error.
[[nodiscard]] Result<LoadedMesh> mesh_from_occt(OcctMeshData data);

// Crease-smoothed corner normals: at each corner, the normalised sum of the face normals of all
// triangles meeting at the same micrometre-rounded position within 40° of the own one. Zero-area
// triangles neither give nor take: their corners keep their face normal.
[[nodiscard]] std::vector<std::array<Vec3, 3>> crease_smoothed_normals(const std::vector<Triangle>& triangles,
                                                                       const std::vector<Vec3>& face_normals);
