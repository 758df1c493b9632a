/*
 * Does the cube's arithmetic without any drawing. cube_view_basis turns the camera angles into
 * three axes, cube_to_screen projects points with them, and cube_target_at inverts that projection
 * to find the cell under the pointer. A cell is a triple of −1, 0 and 1, which cube_view_angles
 * turns back into camera angles. Drawing and hit testing share the face table and the 0.6 cell
 * border, so the highlighted cell is the one a click picks.
 */
#include "ui/viewport/view_cube_geometry.h"

#include "app/app_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float degrees = 57.29578f;

Vec3 to_vec(const CubeTarget& t) { return {static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])}; }

// A coordinate of exactly ±0.6 belongs to the middle cell. cell_span has to keep the same borders.
int cell_of(float coordinate) { return coordinate > 0.6f ? 1 : (coordinate < -0.6f ? -1 : 0); }

void cell_span(int c, float& lo, float& hi) {
    lo = c < 0 ? -1.0f : (c > 0 ? 0.6f : -0.6f);
    hi = c < 0 ? -0.6f : (c > 0 ? 1.0f : 0.6f);
}

} // namespace

CubeViewBasis cube_view_basis(float yaw_deg, float pitch_deg) {
    const float yaw = yaw_deg / degrees, pitch = pitch_deg / degrees;
    CubeViewBasis v;
    v.eye = {std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
    const Vec3 forward = normalized_or_zero(-v.eye);
    // This needs a forward direction that is not parallel to Z, or `right` and `up` lose their
    // meaning. The pitch limits of 89.9 in cube_view_angles and 89 in drag_cube_camera keep clear
    // of that.
    v.right = normalized_or_zero(cross(forward, {0, 0, 1}));
    v.up = normalized_or_zero(cross(v.right, forward));
    return v;
}

CubeScreenPoint cube_to_screen(const CubeViewBasis& view, CubeScreenPoint centre, float s, Vec3 p) {
    return {centre.x + s * dot(view.right, p), centre.y - s * dot(view.up, p)};
}

const std::array<CubeFace, 6>& view_cube_faces() {
    static const std::array<CubeFace, 6> faces{{
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, "SAĞ"},
        {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, "SOL"},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, "ARKA"},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, "ÖN"},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, "ÜST"},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, "ALT"},
    }};
    return faces;
}

bool cube_face_visible(const CubeViewBasis& view, const CubeFace& face) { return dot(view.eye, face.normal) > 0.02f; }

// Example: yaw −90, pitch 0, s = 28.8, pointer 20 points right of and above the centre. The −Y
// face is the one in view, alpha and beta are both 20 / 28.8 ≈ 0.69, both cells are 1, and the
// result is the corner {1, −1, 1}.
std::optional<CubeTarget> cube_target_at(const CubeViewBasis& view, CubeScreenPoint centre, float s, CubeScreenPoint pointer) {
    for (const CubeFace& face : view_cube_faces()) {
        if (!cube_face_visible(view, face)) continue;
        // screen(n + α·a1 + β·a2) = pointer, two linear equations in α and β.
        const CubeScreenPoint origin = cube_to_screen(view, centre, s, face.normal);
        const float ux = s * dot(view.right, face.a1), uy = -s * dot(view.up, face.a1);
        const float vx = s * dot(view.right, face.a2), vy = -s * dot(view.up, face.a2);
        const float det = ux * vy - uy * vx;
        // A face seen almost edge-on collapses to a line, and the division below would blow up.
        if (std::fabs(det) < 0.0001f) continue;
        const float px = pointer.x - origin.x, py = pointer.y - origin.y;
        const float alpha = (px * vy - py * vx) / det;
        const float beta = (ux * py - uy * px) / det;
        if (std::fabs(alpha) > 1.0f || std::fabs(beta) > 1.0f) continue;
        const Vec3 t = face.normal + face.a1 * static_cast<float>(cell_of(alpha)) + face.a2 * static_cast<float>(cell_of(beta));
        return CubeTarget{static_cast<int>(t.x), static_cast<int>(t.y), static_cast<int>(t.z)};
    }
    return std::nullopt;
}

// For target {1, 0, 1} on the +X face, alpha runs along Y and gets [−0.6, 0.6], beta runs along Z
// and gets [0.6, 1].
CubeCellRange cube_cell_range(const CubeFace& face, const CubeTarget& target) {
    const Vec3 t = to_vec(target);
    CubeCellRange r{};
    cell_span(static_cast<int>(dot(t, face.a1)), r.alpha_min, r.alpha_max);
    cell_span(static_cast<int>(dot(t, face.a2)), r.beta_min, r.beta_max);
    return r;
}

bool cube_target_on_face(const CubeTarget& target, const CubeFace& face) { return dot(to_vec(target), face.normal) >= 0.5f; }

std::pair<float, float> cube_view_angles(const CubeTarget& target) {
    // Straight up or down has no heading of its own, so the yaw is fixed at −90, which puts +X on
    // the right of the screen.
    if (target[0] == 0 && target[1] == 0) return {-90.0f, target[2] > 0 ? 89.9f : -89.9f};
    Vec3 v = to_vec(target);
    if (dot(v, v) < 0.000001f) return {-60.0f, 22.0f};
    v = normalized_or_zero(v);
    // The inner clamp keeps rounding from pushing asin out of its domain. Corner {1, −1, 1} gives
    // yaw −45 and pitch about 35.26.
    const float pitch = std::clamp(std::asin(std::clamp(v.z, -1.0f, 1.0f)) * degrees, -89.9f, 89.9f);
    return {std::atan2(v.y, v.x) * degrees, pitch};
}

CubeTarget snap_to_axis(Vec3 v) {
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= ay && ax >= az) return {v.x < 0 ? -1 : 1, 0, 0};
    if (ay >= az) return {0, v.y < 0 ? -1 : 1, 0};
    return {0, 0, v.z < 0 ? -1 : 1};
}

// The limit allows about 1.6° of deviation, so the top and bottom views, which stop at 89.9°,
// still count.
bool looks_along_axis(const CubeViewBasis& view) {
    return std::any_of(view_cube_faces().begin(), view_cube_faces().end(),
                       [&](const CubeFace& f) { return dot(view.eye, f.normal) > 0.9996f; });
}

void drag_cube_camera(AppStateRes& state, float dx, float dy) {
    state.camera_transition.reset();
    // The yaw is not wrapped and may pass ±180 in a long drag; cube_view_basis gives the same
    // picture after a full turn.
    state.camera_yaw += -0.6f * dx;
    state.camera_pitch = std::clamp(state.camera_pitch + 0.45f * dy, -89.0f, 89.0f);
}

CubeRgba dim_cube_color(CubeRgba c, float f) {
    const auto scale = [f](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * f + 0.5f, 0.0f, 255.0f));
    };
    return {scale(c.r), scale(c.g), scale(c.b), scale(c.a)};
}

CubeRgba cube_face_fill(float d) {
    // A face seen square on gets (245, 245, 251), one at d = 0.5 gets (225, 225, 231).
    const int c = static_cast<int>(std::clamp(205.0f + 40.0f * d, 0.0f, 255.0f));
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(std::min(c + 6, 255)), 255};
}
