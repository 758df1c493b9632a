// Where the feature wizard touches a recognised sphere. On a ball (material inside the sphere) the
// top pole and a ring below it; in a seat (material outside, a socket) the lowest point and a ring
// above it. Each point's normal points away from the material, so the probe comes in along it from
// the free side. Without a model every sphere counts as a ball.
#pragma once
#include "basics/vec3.h"
#include "loader/loaded_mesh.h"

#include <cstdint>
#include <vector>

enum class SphereSide : std::uint8_t { Ball, Seat };

// A ball or a seat, by the model's faces on the sphere: their outward normals point away from the
// centre on a ball and towards it in a seat (a majority of sample directions decides). Ball when
// no face lies on the sphere or without a model.
[[nodiscard]] SphereSide sphere_side(const LoadedMesh* mesh, Vec3 centre, float radius);

struct SphereTouch {
    Vec3 position;
    Vec3 normal;  // unit, away from the material
    bool operator==(const SphereTouch&) const = default;
};

// The pole and `count − 1` points on a ring 45° from it (30° or 20° where the model's sphere face
// does not reach so far), all on the material side. With a model every point must lie on the model
// and have free space of the ball's diameter in front of it; points that do not are left out.
[[nodiscard]] std::vector<SphereTouch> sphere_touch_points(const LoadedMesh* mesh, Vec3 centre, float radius,
                                                           std::uint64_t count, float ball_radius);
