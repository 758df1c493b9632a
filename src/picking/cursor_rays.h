// Rays through the pointer and what they meet: the model query that forgives a near miss, the pick
// tolerance that scales with the view, and model points in work-offset coordinates.
#pragma once
#include "basics/vec3.h"
#include "bvh/model_queries.h"
#include "loader/loaded_mesh.h"

#include <optional>

struct AppStateRes;

// A ray through the pointer: origin and unit direction.
struct CursorRay {
    Vec3 origin{};
    Vec3 direction{};
};

// The main camera: its position and its right and up directions (unit).
struct CameraFrame {
    Vec3 position{};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
};

// Whether the ray met the hit triangle from inside the part: from behind its face normal, with
// more of the model behind the ray's way in (the near face it slipped past, or the part around an
// eye inside it). An open sheet seen from behind, with nothing else on that side, does not count.
[[nodiscard]] bool is_back_face_hit(const MeshHit& hit, Vec3 direction, const LoadedMesh& mesh);

// mesh_ray_query that refuses a hit from inside the part (a back face) as no point on the model.
[[nodiscard]] std::optional<MeshHit> front_face_ray_query(Vec3 origin, Vec3 direction, const LoadedMesh& mesh,
                                                          std::optional<Vec3> eye = std::nullopt);

// The exact ray first (eye at its origin); after a miss up to 12 parallel rays shifted by 3 and 6
// tolerances along the camera's right and up directions, the first hit winning. A hit on a back
// face (the ray meets the part from inside) is never a point on the model: an exact ray that does
// gives nothing, and shifted rays that do are passed over.
[[nodiscard]] std::optional<MeshHit> tolerant_ray_query(Vec3 origin, Vec3 direction, Vec3 right, Vec3 up,
                                                        float tolerance, const LoadedMesh& mesh);

// 0.0015 × the larger of 1 and the camera's distance from the centre of the model's box.
[[nodiscard]] float pick_tolerance(const LoadedMesh& mesh, Vec3 camera_position);

// Whether the project has a work-offset zero point (its own flag: a zero may lie at the model's
// origin). Only then are pointer positions shown in work-offset coordinates; the rotations
// alone do not switch.
[[nodiscard]] bool wcs_origin_set(const AppStateRes& state);

// The model point in work-offset coordinates: R⁻¹·(p − wcs_origin) with R = Rx(rx)·Ry(ry)·Rz(rz).
[[nodiscard]] Vec3 model_to_wcs(const AppStateRes& state, Vec3 point);
