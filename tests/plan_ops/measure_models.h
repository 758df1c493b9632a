// Exact models for the width, line and distance tool tests: a slot milled into a block, made of a
// few flat quads whose walls lie exactly at x = ±5.
#pragma once
#include "bvh/triangle_geometry.h"
#include "loader/loaded_mesh.h"
#include "tests/plan/plan_fixtures.h"

#include <algorithm>
#include <limits>

namespace measure_models {

// A block top at z = 0 over x, y in [-50, 50] with a slot along Y between the walls x = -5 and
// x = +5 down to its floor at z = -10; the slot runs out at both ends (y = ±50).
inline LoadedMesh slot_block() {
    LoadedMesh mesh;
    plan_fixtures::add_rectangle(mesh, {-50, -50, 0}, {-5, 50, 0});
    plan_fixtures::add_rectangle(mesh, {5, -50, 0}, {50, 50, 0});
    plan_fixtures::add_rectangle(mesh, {-5, -50, -10}, {-5, 50, 0});
    plan_fixtures::add_rectangle(mesh, {5, -50, -10}, {5, 50, 0});
    plan_fixtures::add_rectangle(mesh, {-5, -50, -10}, {5, 50, -10});
    const Aabb box = triangles_bounding_box(mesh.triangles);
    mesh.aabb_min = box.min;
    mesh.aabb_max = box.max;
    plan_fixtures::finish_model(mesh);
    return mesh;
}

// Distance from the point to the nearest triangle of the model, by brute force.
inline float distance_to_model(const LoadedMesh& mesh, Vec3 p) {
    float best = std::numeric_limits<float>::infinity();
    for (const Triangle& t : mesh.triangles) best = std::min(best, length(closest_point_on_triangle(p, t[0], t[1], t[2]) - p));
    return best;
}

}  // namespace measure_models
