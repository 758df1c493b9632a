// Exact hole and pin models for the ring tests: a square block with a round hole through its top,
// a pin standing on a plate, each wall made of many narrow facets so it lies within a micrometre of
// the true cylinder. Optional CAD face data marks the walls as cylinder faces.
#pragma once
#include "basics/vec3.h"
#include "bvh/triangle_bvh.h"
#include "loader/loaded_mesh.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace ring_models {

inline constexpr int kSegments = 512;

struct MeshBuilder {
    LoadedMesh mesh;
    std::vector<std::uint32_t> tri_face;

    void triangle(Vec3 a, Vec3 b, Vec3 c, std::uint32_t face) {
        mesh.triangles.push_back({a, b, c});
        mesh.face_normals.push_back(normalized_or_zero(cross(b - a, c - a)));
        tri_face.push_back(face);
    }
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, std::uint32_t face) {
        triangle(a, b, c, face);
        triangle(a, c, d, face);
    }
    std::uint32_t add_face(FaceInfo info) {
        mesh.faces.push_back(info);
        return static_cast<std::uint32_t>(mesh.faces.size() - 1);
    }
    // Finishes the model; without `with_cad_faces` it carries no face data, like an STL.
    LoadedMesh finish(bool with_cad_faces) {
        if (with_cad_faces) {
            mesh.tri_face = tri_face;
            index_cad_faces(mesh);
        } else {
            mesh.faces.clear();
        }
        const Aabb box = triangles_bounding_box(mesh.triangles);
        mesh.aabb_min = box.min;
        mesh.aabb_max = box.max;
        mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
        return mesh;
    }
};

inline Vec3 radial(float angle) { return {std::cos(angle), std::sin(angle), 0.0f}; }
inline float segment_angle(int i) { return 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments; }

// The point of the square of half-size `half` around `centre` in the direction of `angle`.
inline Vec3 square_point(Vec3 centre, float half, float angle) {
    const Vec3 d = radial(angle);
    return centre + d * (half / std::max(std::fabs(d.x), std::fabs(d.y)));
}

// A cylinder wall around the axis through `base` along the unit `axis`, `length` long, its facet
// normals facing the axis (a hole's wall) or away from it (a pin's).
inline void axis_wall(MeshBuilder& b, Vec3 base, Vec3 axis, float radius, float length, std::uint32_t face, bool inward) {
    const Vec3 u = normalized_or_zero(cross(axis, std::fabs(axis.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
    const Vec3 v = cross(axis, u);
    const Vec3 top = axis * length;
    for (int i = 0; i < kSegments; ++i) {
        const Vec3 p0 = base + (u * std::cos(segment_angle(i)) + v * std::sin(segment_angle(i))) * radius;
        const Vec3 p1 = base + (u * std::cos(segment_angle(i + 1)) + v * std::sin(segment_angle(i + 1))) * radius;
        if (inward) {
            b.quad(p1, p0, p0 + top, p1 + top, face);
        } else {
            b.quad(p0, p1, p1 + top, p0 + top, face);
        }
    }
}

// A vertical wall of radius `radius` around (centre.x, centre.y) from z0 to z1.
inline void wall(MeshBuilder& b, Vec3 centre, float radius, float z0, float z1, std::uint32_t face, bool inward = false) {
    axis_wall(b, {centre.x, centre.y, z0}, {0, 0, 1}, radius, z1 - z0, face, inward);
}

// The flat ring between a circle of `radius` and the square of half-size `half`, at height z.
inline void annulus(MeshBuilder& b, Vec3 centre, float radius, float half, float z, std::uint32_t face) {
    const Vec3 c{centre.x, centre.y, z};
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = segment_angle(i);
        const float a1 = segment_angle(i + 1);
        b.quad(c + radial(a0) * radius, square_point(c, half, a0), square_point(c, half, a1), c + radial(a1) * radius, face);
    }
}

inline void disk(MeshBuilder& b, Vec3 centre, float radius, float z, std::uint32_t face) {
    const Vec3 c{centre.x, centre.y, z};
    for (int i = 0; i < kSegments; ++i) {
        b.triangle(c, c + radial(segment_angle(i)) * radius, c + radial(segment_angle(i + 1)) * radius, face);
    }
}

inline FaceInfo cylinder_face(Vec3 centre, float radius, Vec3 axis = {0, 0, 1}) {
    FaceInfo f;
    f.kind = FaceKind::Cylinder;
    f.origin = centre;
    f.axis = axis;
    f.radius = radius;
    return f;
}

inline FaceInfo plane_face(float z) {
    FaceInfo f;
    f.kind = FaceKind::Plane;
    f.origin = {0, 0, z};
    return f;
}

// A block of half-size 50 with its top at z = 0 and a hole of `radius` down to `depth`: blind (with
// a floor) or through (the block's bottom at -depth open as well).
inline void add_hole(MeshBuilder& b, Vec3 centre, float radius, float depth, bool through) {
    const std::uint32_t face = b.add_face(cylinder_face(centre, radius));
    wall(b, centre, radius, -depth, 0.0f, face, true);
    if (!through) disk(b, centre, radius, -depth, b.add_face(plane_face(-depth)));
}

inline LoadedMesh hole_block(float radius, float depth, bool through, bool with_cad_faces = false) {
    MeshBuilder b;
    const Vec3 centre{0, 0, 0};
    add_hole(b, centre, radius, depth, through);
    annulus(b, centre, radius, 50.0f, 0.0f, b.add_face(plane_face(0.0f)));
    if (through) annulus(b, centre, radius, 50.0f, -depth, b.add_face(plane_face(-depth)));
    return b.finish(with_cad_faces);
}

// A plate of half-size 50 at z = 0 with a pin of `radius` and `height` on it; with `bore` > 0 the pin
// has a central bore of that radius.
inline LoadedMesh pin_plate(float radius, float height, float bore = 0.0f) {
    MeshBuilder b;
    const Vec3 centre{0, 0, 0};
    wall(b, centre, radius, 0.0f, height, b.add_face(cylinder_face(centre, radius)));
    annulus(b, centre, radius, 50.0f, 0.0f, b.add_face(plane_face(0.0f)));
    if (bore > 0.0f) {
        wall(b, centre, bore, 0.0f, height, b.add_face(cylinder_face(centre, bore)), true);
    } else {
        disk(b, centre, radius, height, b.add_face(plane_face(height)));
    }
    return b.finish(false);
}

}  // namespace ring_models
