// Exact-rule geometry on single triangles, shared by the hierarchy's queries and their brute-force
// fallbacks so that both give bit-identical answers. All in f32.
#pragma once
#include "app/vec3.h"

#include <optional>

// Hits closer than this to the origin (in direction lengths) do not count, nor do triangles
// whose determinant is smaller in magnitude (parallel rays, degenerate triangles).
inline constexpr float ray_epsilon = 1e-7f;

// Möller–Trumbore: the ray parameter t of the hit of origin + t · direction with triangle
// (a, b, c), or nothing when the ray misses it or t ≤ 1e-7.
// The same with the edges e1 = b − a and e2 = c − a given (computed once for many rays).
[[nodiscard]] inline std::optional<float> intersect_ray_edges(Vec3 origin, Vec3 direction, Vec3 a, Vec3 e1,
                                                              Vec3 e2) {
    const Vec3 p = cross(direction, e2);
    const float det = dot(e1, p);
    if (std::fabs(det) < ray_epsilon) {
        return std::nullopt;
    }
    const float f = 1.0f / det;
    const Vec3 s = origin - a;
    const float u = f * dot(s, p);
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    const Vec3 q = cross(s, e1);
    const float v = f * dot(direction, q);
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    const float t = f * dot(e2, q);
    if (!(t > ray_epsilon)) {
        return std::nullopt;
    }
    return t;
}

[[nodiscard]] inline std::optional<float> intersect_ray_triangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b,
                                                                 Vec3 c) {
    return intersect_ray_edges(origin, direction, a, b - a, c - a);
}

// The point of triangle (a, b, c) nearest to p, by Voronoi region tests with one division on
// each path. A triangle whose corners coincide gives a.
[[nodiscard]] inline Vec3 closest_point_on_triangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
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
