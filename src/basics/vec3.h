// Three f32 (x, y, z): positions in millimetres and directions, with the few operations the
// geometry code needs. Plain aggregate, compared exactly.
#pragma once
#include <cmath>

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Vec3&) const = default;

    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

[[nodiscard]] constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
[[nodiscard]] constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
[[nodiscard]] constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
[[nodiscard]] constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
[[nodiscard]] constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }

[[nodiscard]] constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[nodiscard]] constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[nodiscard]] inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }

// The vector times the reciprocal of its length when that reciprocal is finite and positive,
// otherwise the zero vector: a missing direction shows up as (0, 0, 0).
[[nodiscard]] inline Vec3 normalized_or_zero(Vec3 a) {
    const float inverse = 1.0f / length(a);
    if (!(std::isfinite(inverse) && inverse > 0.0f)) {
        return {};
    }
    return a * inverse;
}

[[nodiscard]] inline bool is_finite(Vec3 a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// Minimum and maximum that never let a NaN replace a number: a NaN `b` keeps `a`.
[[nodiscard]] inline float min_keep_number(float a, float b) { return b < a ? b : (std::isnan(a) ? b : a); }
[[nodiscard]] inline float max_keep_number(float a, float b) { return b > a ? b : (std::isnan(a) ? b : a); }
[[nodiscard]] inline Vec3 min_keep_number(Vec3 a, Vec3 b) {
    return {min_keep_number(a.x, b.x), min_keep_number(a.y, b.y), min_keep_number(a.z, b.z)};
}
[[nodiscard]] inline Vec3 max_keep_number(Vec3 a, Vec3 b) {
    return {max_keep_number(a.x, b.x), max_keep_number(a.y, b.y), max_keep_number(a.z, b.z)};
}
