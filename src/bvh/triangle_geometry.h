// Exact-rule geometry on single triangles, shared by the hierarchy's queries and their brute-force
// fallbacks so that both give bit-identical answers. All in f32.
#pragma once
#include "basics/vec3.h"

#include <cmath>
#include <optional>

// Hits closer than this to the origin (in direction lengths) do not count.
inline constexpr float ray_epsilon = 1e-7f;

// A ray prepared for the watertight triangle test: its largest direction component kz, the two
// others, and the shear that turns the ray into the +z axis through the origin.
struct WatertightRay {
    Vec3 origin{};
    int kx = 0, ky = 1, kz = 2;
    float shear_x = 0.0f, shear_y = 0.0f, shear_z = 0.0f;
};

[[nodiscard]] inline float component(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

[[nodiscard]] inline WatertightRay watertight_ray(Vec3 origin, Vec3 direction) {
    WatertightRay ray;
    ray.origin = origin;
    const float ax = std::fabs(direction.x), ay = std::fabs(direction.y), az = std::fabs(direction.z);
    ray.kz = ax > ay ? (ax > az ? 0 : 2) : (ay > az ? 1 : 2);
    ray.kx = (ray.kz + 1) % 3;
    ray.ky = (ray.kz + 2) % 3;
    const float dz = component(direction, ray.kz);
    ray.shear_x = component(direction, ray.kx) / dz;
    ray.shear_y = component(direction, ray.ky) / dz;
    ray.shear_z = 1.0f / dz;
    return ray;
}

// The three edge functions of a sheared triangle, recomputed in double where one is exactly zero:
// the products of two floats are exact in double, so the sign of an edge shared by two triangles
// is the same exact number, negated, in both of them.
struct EdgeFunctions {
    float u = 0.0f, v = 0.0f, w = 0.0f;
};

[[nodiscard]] inline EdgeFunctions edge_functions(float ax, float ay, float bx, float by, float cx, float cy) {
    EdgeFunctions e{cx * by - cy * bx, ax * cy - ay * cx, bx * ay - by * ax};
    if (e.u == 0.0f || e.v == 0.0f || e.w == 0.0f) {
        e.u = static_cast<float>(double(cx) * double(by) - double(cy) * double(bx));
        e.v = static_cast<float>(double(ax) * double(cy) - double(ay) * double(cx));
        e.w = static_cast<float>(double(bx) * double(ay) - double(by) * double(ax));
    }
    return e;
}

// Watertight ray–triangle test: the corners are sheared into the ray's frame and the ray passes
// the triangle when the three edge functions do not have opposite signs. An edge function of 0
// counts as inside, so a ray through an edge or vertex shared by two triangles hits both (the
// caller's rule picks the nearer, then the lower number) and never slips between them. Both sides
// of a triangle are hit. Returns the ray parameter t in direction lengths, or nothing when the ray
// misses, runs in the triangle's plane (a degenerate triangle included) or t ≤ 1e-7.
[[nodiscard]] inline std::optional<float> intersect_watertight(const WatertightRay& ray, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 pa = a - ray.origin, pb = b - ray.origin, pc = c - ray.origin;
    const float az = component(pa, ray.kz), bz = component(pb, ray.kz), cz = component(pc, ray.kz);
    const float ax = component(pa, ray.kx) - ray.shear_x * az, ay = component(pa, ray.ky) - ray.shear_y * az;
    const float bx = component(pb, ray.kx) - ray.shear_x * bz, by = component(pb, ray.ky) - ray.shear_y * bz;
    const float cx = component(pc, ray.kx) - ray.shear_x * cz, cy = component(pc, ray.ky) - ray.shear_y * cz;
    const EdgeFunctions e = edge_functions(ax, ay, bx, by, cx, cy);
    if ((e.u < 0.0f || e.v < 0.0f || e.w < 0.0f) && (e.u > 0.0f || e.v > 0.0f || e.w > 0.0f)) {
        return std::nullopt;
    }
    const float det = e.u + e.v + e.w;
    if (det == 0.0f) {
        return std::nullopt;
    }
    const float scaled_t = e.u * (ray.shear_z * az) + e.v * (ray.shear_z * bz) + e.w * (ray.shear_z * cz);
    const float t = scaled_t / det;
    if (!(t > ray_epsilon)) {
        return std::nullopt;
    }
    return t;
}

[[nodiscard]] inline std::optional<float> intersect_ray_triangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b,
                                                                 Vec3 c) {
    return intersect_watertight(watertight_ray(origin, direction), a, b, c);
}

namespace triangle_geometry_detail {

// The point of segment ab nearest to p; a when the segment has no length.
[[nodiscard]] inline Vec3 closest_point_on_segment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float along = dot(p - a, ab) / dot(ab, ab);
    return a + ab * (along > 0.0f ? (along < 1.0f ? along : 1.0f) : 0.0f);  // NaN: a
}

// By Voronoi region tests with one division on each path: NaN where a division by zero meets a
// triangle that is a segment or a point in f32.
[[nodiscard]] inline Vec3 closest_point_by_regions(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a;
    const Vec3 ac = c - a;
    const Vec3 ap = p - a;
    const float d1 = dot(ab, ap);
    const float d2 = dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return a;
    }
    const Vec3 bp = p - b;
    const float d3 = dot(ab, bp);
    const float d4 = dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return b;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        return a + ab * (d1 / (d1 - d3));
    }
    const Vec3 cp = p - c;
    const float d5 = dot(ab, cp);
    const float d6 = dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float s = 1.0f / (va + vb + vc);
    return a + ab * (vb * s) + ac * (vc * s);
}

}  // namespace triangle_geometry_detail

// The point of triangle (a, b, c) nearest to p. A triangle whose corners coincide gives a; one
// that is a segment in f32 (collinear corners, or two that coincide) gives the nearest point of
// its edges.
[[nodiscard]] inline Vec3 closest_point_on_triangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    using namespace triangle_geometry_detail;
    const Vec3 q = closest_point_by_regions(p, a, b, c);
    if (is_finite(q)) {
        return q;
    }
    Vec3 best = closest_point_on_segment(p, a, b);
    for (const Vec3 candidate : {closest_point_on_segment(p, b, c), closest_point_on_segment(p, c, a)}) {
        if (length(p - candidate) < length(p - best)) {
            best = candidate;
        }
    }
    return best;
}
