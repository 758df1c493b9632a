// Small linear algebra for the renderer: vectors, unit quaternions and column-major 4 × 4
// matrices in the OpenGL convention (clip z in [-w, w], the camera looks along its local -Z).
#pragma once
#include <algorithm>
#include <array>
#include <cmath>

namespace render {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Vec3&) const = default;
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    bool operator==(const Vec4&) const = default;
};

[[nodiscard]] inline Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
[[nodiscard]] inline Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
[[nodiscard]] inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
[[nodiscard]] inline Vec3 operator*(Vec3 a, float s) { return a *= s; }
[[nodiscard]] inline Vec3 operator*(float s, Vec3 a) { return a *= s; }
[[nodiscard]] inline Vec3 mul(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
[[nodiscard]] inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[nodiscard]] inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[nodiscard]] inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// The unit vector, or zero when the length is zero or not finite.
[[nodiscard]] inline Vec3 normalize_or_zero(const Vec3& a) {
    const float len = length(a);
    if (!(len > 0.0f) || !std::isfinite(len)) return {};
    return a * (1.0f / len);
}
[[nodiscard]] inline Vec3 min(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
[[nodiscard]] inline Vec3 max(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Rotation as a unit quaternion (x, y, z vector part, w scalar part).
struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    bool operator==(const Quat&) const = default;
};

[[nodiscard]] inline Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
[[nodiscard]] inline Quat quat_from_axis_angle(const Vec3& axis, float angle_rad) {
    const Vec3 n = normalize_or_zero(axis);
    const float s = std::sin(angle_rad * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle_rad * 0.5f)};
}
[[nodiscard]] inline Vec3 rotate(const Quat& q, const Vec3& v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}
// The rotation whose columns are the given orthonormal axes.
[[nodiscard]] Quat quat_from_axes(const Vec3& x_axis, const Vec3& y_axis, const Vec3& z_axis);
// Orientation of a camera or light at `eye` whose forward axis (local -Z) points at `target`, with
// local +Y as close to `up` as that allows. A view straight along `up` keeps a valid orientation.
[[nodiscard]] Quat looking_at(const Vec3& eye, const Vec3& target, const Vec3& up);

// Column-major: m[column * 4 + row].
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    [[nodiscard]] float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
};

[[nodiscard]] Mat4 operator*(const Mat4& a, const Mat4& b);
[[nodiscard]] Vec4 operator*(const Mat4& a, const Vec4& v);
[[nodiscard]] inline Vec3 transform_point(const Mat4& a, const Vec3& p) {
    const Vec4 r = a * Vec4{p.x, p.y, p.z, 1.0f};
    return {r.x, r.y, r.z};
}
// Projects with the perspective divide.
[[nodiscard]] inline Vec3 project_point(const Mat4& a, const Vec3& p) {
    const Vec4 r = a * Vec4{p.x, p.y, p.z, 1.0f};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}
[[nodiscard]] Mat4 transpose(const Mat4& a);
// General inverse; the identity when the matrix is singular.
[[nodiscard]] Mat4 inverse(const Mat4& a);
[[nodiscard]] Mat4 translation_matrix(const Vec3& t);
[[nodiscard]] Mat4 rotation_matrix(const Quat& q);
[[nodiscard]] Mat4 scale_matrix(const Vec3& s);
// Column-major 3 × 3 that carries normals: the inverse transpose of the model's linear part, so a
// normal stays perpendicular to its surface under non-uniform scale. Not normalised.
[[nodiscard]] std::array<float, 9> normal_matrix(const Mat4& model);
// Right-handed perspective with GL depth; fov is vertical, in radians.
[[nodiscard]] Mat4 perspective_matrix(float fov_y_rad, float aspect, float near, float far);
// Right-handed orthographic box with GL depth; near may be negative (the box reaches behind the eye).
[[nodiscard]] Mat4 orthographic_matrix(float left, float right, float bottom, float top, float near, float far);

} // namespace render
