// The plain 3-vector of the program's records: three f32, millimetres where it is a position.
#pragma once
#include <cmath>

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Vec3&) const = default;

    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

[[nodiscard]] inline Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
[[nodiscard]] inline Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
[[nodiscard]] inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
[[nodiscard]] inline Vec3 operator*(Vec3 a, float s) { return a *= s; }
[[nodiscard]] inline Vec3 operator*(float s, Vec3 a) { return a *= s; }
[[nodiscard]] inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[nodiscard]] inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[nodiscard]] inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// The unit vector, or the zero vector when the length is zero or not finite.
[[nodiscard]] inline Vec3 normalize_or_zero(const Vec3& a) {
    const float len = length(a);
    if (!(len > 0.0f) || !std::isfinite(len)) return {};
    return a * (1.0f / len);
}
