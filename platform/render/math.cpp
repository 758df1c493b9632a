/*
 * Implements the matrix and orientation routines behind the camera and model transforms. Vectors
 * are columns, so in a product the right-hand matrix acts first, and at(row, column) hides the
 * column-major storage. A default Mat4 is the identity, which several builders rely on by writing
 * only the entries that differ. Degenerate input to looking_at and inverse yields an identity
 * instead of an error.
 */
#include "platform/render/math.h"

namespace render {

// The axes form the matrix columns. Each branch computes s as four times one quaternion component
// and divides by it, so choosing a large component keeps the division stable. A half turn about z
// has diagonal (−1, −1, 1) and trace −1; it takes the last branch with s = 4 and gives (0, 0, 1,
// 0).
Quat quat_from_axes(const Vec3& x_axis, const Vec3& y_axis, const Vec3& z_axis) {
    // Shepperd's method: pick the largest diagonal term for a stable square root.
    const float m00 = x_axis.x, m01 = y_axis.x, m02 = z_axis.x;
    const float m10 = x_axis.y, m11 = y_axis.y, m12 = z_axis.y;
    const float m20 = x_axis.z, m21 = y_axis.z, m22 = z_axis.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    // Removes the rounding error left by axes that are not exactly orthonormal.
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat looking_at(const Vec3& eye, const Vec3& target, const Vec3& up) {
    // The view runs along local −Z, so the local +Z axis points from the target back to the eye.
    const Vec3 back = normalize_or_zero(eye - target);
    // Eye and target coincide, or their distance is not finite: there is no direction to face, so
    // the identity is returned.
    if (back == Vec3{}) return {};
    // The order of the operands makes the axes right-handed (Y × Z = X). `up` need not have unit
    // length; a zero `up` falls through to the substitute axis below.
    Vec3 right = normalize_or_zero(cross(up, back));
    if (right == Vec3{}) {
        // Looking straight along `up`: any right axis perpendicular to the view will do.
        right = normalize_or_zero(cross(std::abs(back.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, back));
    }
    // Already unit length, since back and right are perpendicular unit vectors.
    const Vec3 true_up = cross(back, right);
    return quat_from_axes(right, true_up, back);
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    }
    return r;
}

Vec4 operator*(const Mat4& a, const Vec4& v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = a.at(row, 0) * in[0] + a.at(row, 1) * in[1] + a.at(row, 2) * in[2] + a.at(row, 3) * in[3];
    }
    return {out[0], out[1], out[2], out[3]};
}

Mat4 transpose(const Mat4& a) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.at(row, c) = a.at(c, row);
    return r;
}

// inv collects the adjugate, which is divided by the determinant at the end. The formulas hold for
// row-major and column-major storage alike, because inverting a transpose gives the transposed
// inverse.
Mat4 inverse(const Mat4& a) {
    // Cofactor expansion in double precision: the matrices here are small-valued and few.
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = a.m[static_cast<std::size_t>(i)];
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Multiplies the first row of the adjugate by the first column of the input, reusing cofactors
    // already computed.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero or a non-finite determinant counts as singular, and the caller cannot
    // tell this identity from a real result.
    if (det == 0.0 || !std::isfinite(det)) return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[static_cast<std::size_t>(i)] = static_cast<float>(inv[i] / det);
    return r;
}

// A model scaled by (2, 1, 1) yields diag(0.5, 1, 1). Transposing moves the inverse's translation
// into the bottom row, which the 3 × 3 result leaves out. A model flattened to zero scale on an
// axis is singular and yields the identity.
std::array<float, 9> normal_matrix(const Mat4& model) {
    const Mat4 n = transpose(inverse(model));
    return {n.at(0, 0), n.at(1, 0), n.at(2, 0), n.at(0, 1), n.at(1, 1), n.at(2, 1), n.at(0, 2), n.at(1, 2), n.at(2, 2)};
}

Mat4 translation_matrix(const Vec3& t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// The columns are the rotated unit axes. q must have unit length, because rotate does not
// normalise it.
Mat4 rotation_matrix(const Quat& q) {
    const Vec3 x = rotate(q, {1, 0, 0});
    const Vec3 y = rotate(q, {0, 1, 0});
    const Vec3 z = rotate(q, {0, 0, 1});
    Mat4 r;
    r.at(0, 0) = x.x; r.at(1, 0) = x.y; r.at(2, 0) = x.z;
    r.at(0, 1) = y.x; r.at(1, 1) = y.y; r.at(2, 1) = y.z;
    r.at(0, 2) = z.x; r.at(1, 2) = z.y; r.at(2, 2) = z.z;
    return r;
}

Mat4 scale_matrix(const Vec3& s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// Needs near and far to differ and a non-zero aspect. With near 1 and far 3 the depth entries are
// −2 and −3: z = −1 gives −1 / 1 = −1, and z = −3 gives 3 / 3 = 1.
Mat4 perspective_matrix(float fov_y_rad, float aspect, float near, float far) {
    const float f = 1.0f / std::tan(fov_y_rad * 0.5f);
    Mat4 r;
    // Clears the identity's diagonal; a 1 left at (3, 3) would be added to w and spoil the divide.
    r.m.fill(0.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (far + near) / (near - far);
    r.at(2, 3) = 2.0f * far * near / (near - far);
    r.at(3, 2) = -1.0f;
    return r;
}

// Maps each range linearly onto −1 to 1: left 0 and right 4 give x · 0.5 − 1. The bottom row stays
// that of the identity, so w remains 1 and the divide changes nothing. Equal opposite bounds would
// divide by zero.
Mat4 orthographic_matrix(float left, float right, float bottom, float top, float near, float far) {
    Mat4 r;
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = -2.0f / (far - near);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(far + near) / (far - near);
    return r;
}

} // namespace render
