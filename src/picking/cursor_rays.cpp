#include "picking/cursor_rays.h"

#include "app/app_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

struct Quaternion {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quaternion about_axis(Vec3 axis, float degrees) {
    const float half = degrees * 0.017453292f * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Quaternion normalized(Quaternion q) {
    const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(n > 0.0f)) return {};
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

// q · v · q⁻¹ for a unit quaternion.
Vec3 rotate(const Quaternion& q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

}  // namespace

bool is_back_face_hit(const MeshHit& hit, Vec3 direction, const LoadedMesh& mesh) {
    if (!(hit.triangle < mesh.face_normals.size() && dot(mesh.face_normals[hit.triangle], direction) > 0.0f)) return false;
    // Seen from behind on an open sheet is still its surface; a face whose back looks at more of
    // the model (the near face the ray slipped past, or the part around an eye inside it) is seen
    // from inside the part.
    const Vec3 unit = normalized_or_zero(direction);
    constexpr float off_face = 0.01f;
    return mesh_ray_query(hit.point - unit * off_face, -unit, mesh).has_value();
}

std::optional<MeshHit> front_face_ray_query(Vec3 origin, Vec3 direction, const LoadedMesh& mesh, std::optional<Vec3> eye) {
    std::optional<MeshHit> hit = mesh_ray_query(origin, direction, mesh, eye);
    if (hit && is_back_face_hit(*hit, direction, mesh)) return std::nullopt;
    return hit;
}

std::optional<MeshHit> tolerant_ray_query(Vec3 origin, Vec3 direction, Vec3 right, Vec3 up, float tolerance,
                                          const LoadedMesh& mesh) {
    if (const std::optional<MeshHit> hit = mesh_ray_query(origin, direction, mesh, origin)) {
        // The exact ray met the part from inside: a shifted ray would only place the point elsewhere.
        if (is_back_face_hit(*hit, direction, mesh)) return std::nullopt;
        return hit;
    }
    constexpr std::array<std::pair<float, float>, 12> shifts{{{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {3, 3}, {-3, 3},
                                                              {3, -3}, {-3, -3}, {6, 0}, {-6, 0}, {0, 6}, {0, -6}}};
    for (const auto& [a, b] : shifts) {
        const Vec3 shifted = origin + (right * a + up * b) * tolerance;
        if (std::optional<MeshHit> hit = front_face_ray_query(shifted, direction, mesh, origin)) return hit;
    }
    return std::nullopt;
}

float pick_tolerance(const LoadedMesh& mesh, Vec3 camera_position) {
    const Vec3 centre = (mesh.aabb_min + mesh.aabb_max) * 0.5f;
    return 0.0015f * max_keep_number(length(camera_position - centre), 1.0f);
}

bool wcs_origin_set(const AppStateRes& state) {
    return state.wcs_zero_set;
}

Vec3 model_to_wcs(const AppStateRes& state, Vec3 point) {
    const Quaternion r = normalized(about_axis({1, 0, 0}, state.wcs_rx) * about_axis({0, 1, 0}, state.wcs_ry) *
                                    about_axis({0, 0, 1}, state.wcs_rz));
    const Vec3 origin{state.wcs_origin[0], state.wcs_origin[1], state.wcs_origin[2]};
    return rotate({r.w, -r.x, -r.y, -r.z}, point - origin);
}
