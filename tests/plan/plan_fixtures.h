// Small builders for plan tests: points, branches and a model made of a few quads.
#pragma once
#include "bvh/triangle_bvh.h"
#include "loader/loaded_mesh.h"
#include "plan/plan_lookup.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plan_fixtures {

inline ProbePoint point(std::uint64_t id, Vec3 pos = {}, Vec3 normal = {0, 0, 1}, std::string dir_mode = "normal") {
    ProbePoint p;
    p.id = id;
    p.pos = to_xyz(pos);
    p.normal = to_xyz(normal);
    p.dir_mode = std::move(dir_mode);
    p.hole_ring = false;
    return p;
}

inline ProbePoint in_branch(ProbePoint p, std::uint64_t branch_id) {
    p.branch_id = branch_id;
    return p;
}

// The point owned by `owner` (a feature or a branch) and measured in `branch_id`.
inline ProbePoint owned(ProbePoint p, std::uint64_t owner, std::optional<std::uint64_t> branch_id) {
    p.feature_id = owner;
    p.branch_id = branch_id;
    return p;
}

inline PointGroup branch(std::uint64_t id, std::string purpose = "measure", std::string name = "") {
    PointGroup g;
    g.id = id;
    g.purpose = std::move(purpose);
    g.name = std::move(name);
    return g;
}

inline PointGroup five_axis_branch(std::uint64_t id, Vec3 pivot, Vec3 axis) {
    PointGroup g = branch(id);
    g.axis_mode = "5";
    g.frame_pivot = Float3{pivot.x, pivot.y, pivot.z};
    g.frame_axis = Float3{axis.x, axis.y, axis.z};
    return g;
}

// Two triangles covering the axis-aligned rectangle from `a` to `b` (which must share one
// coordinate), with the bounding box of the whole model set separately.
inline void add_rectangle(LoadedMesh& mesh, Vec3 a, Vec3 b) {
    Vec3 c = a, d = a;
    if (a.x == b.x) { c = {a.x, b.y, a.z}; d = {a.x, a.y, b.z}; }
    else if (a.y == b.y) { c = {b.x, a.y, a.z}; d = {a.x, a.y, b.z}; }
    else { c = {b.x, a.y, a.z}; d = {a.x, b.y, a.z}; }
    mesh.triangles.push_back({a, c, b});
    mesh.triangles.push_back({a, b, d});
    const Vec3 n = normalized_or_zero(cross(c - a, b - a));
    mesh.face_normals.push_back(n);
    mesh.face_normals.push_back(n);
}

inline LoadedMesh model_with_box(Vec3 box_min, Vec3 box_max) {
    LoadedMesh mesh;
    mesh.aabb_min = box_min;
    mesh.aabb_max = box_max;
    return mesh;
}

inline void finish_model(LoadedMesh& mesh) { mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles)); }

inline void expect_vec_near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace plan_fixtures
