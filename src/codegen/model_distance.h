// Distances from the loaded model that both the touch checks and the simulated path ask: how near
// the surface a point lies, and whether a side touch's face bends in Z above the point.
#pragma once
#include "basics/vec3.h"
#include "loader/loaded_mesh.h"
#include "project/probe_point.h"

// What counts as touching: the ball within a hundredth of the surface.
inline constexpr float contact_slack = 0.01f;

// The distance from `point` to the nearest surface of the model, searched within `reach`
// (infinity when nothing lies that near).
[[nodiscard]] float distance_to_model(const LoadedMesh& mesh, Vec3 point, float reach);

// Whether the face under the side touch `point` (its normal across Z) bends in Z within one ball
// radius above the point, so that a level stroke with the ball's centre one radius above the point
// would meet it elsewhere than at the point. A CAD sphere, torus or cylinder lying on its side always
// does. Any other face (a plane or a bore along Z may end within the ball's height above the point),
// or a model without CAD faces, is asked of its triangles: the distance from the ball's centre on the
// point's normal changes when the ball is raised by its radius. A ball on the normal that would
// itself cut the model (a floor just below a wall point) keeps the level stroke. False for any other point.
[[nodiscard]] bool side_face_bends_in_z(const LoadedMesh& mesh, const ProbePoint& point, float ball_radius);
