/*
 * Turns tool axes into (A, B) angle pairs and maps points into the tilted plane the way each
 * control rotates it. point_tilt_angles walks the points in order and lets neighbours with one
 * owner share a tilt. tilt_transform_for_control picks the inverse rotation by control kind, and
 * tilt_axes_for_control feeds it unit vectors to recover the rotation itself. Angles are degrees
 * in the public functions and radians in the helpers.
 */
#include "plan/tilt_rotation.h"

#include "plan/path_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// Derived angles pass through degrees, as they would when written into an NC word and read back.
float via_degrees(float radians) { return (radians * kRadToDeg) * kDegToRad; }

// The transpose of Rx(a)·Ry(b) multiplied out, which is its inverse because a rotation is
// orthogonal. With a = 90° and b = 0, d = (0, -1, 0) comes out as (0, 0, 1): it lay along the tool
// axis.
Vec3 siemens_inverse(Vec3 d, float a, float b) {
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    return {cb * d.x + sa * sb * d.y - ca * sb * d.z,  //
            ca * d.y + sa * d.z,                        //
            sb * d.x - sa * cb * d.y + ca * cb * d.z};
}

// Rz(ψ)·Rx(θ): θ is the angle between tool axis and +Z, ψ the direction it leans to.
Vec3 fanuc_inverse(Vec3 d, float a, float b) {
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    // ca * cb is the Z component of the tool axis; the clamp keeps acos within its domain, outside
    // which it gives NaN.
    const float theta_raw = std::acos(std::clamp(ca * cb, -1.0f, 1.0f));
    // An axis along ±Z leans nowhere, so ψ is fixed at 0 instead of taken from rounding noise. For
    // A = 0, B = 30 the result is θ = 30, ψ = 90: the same tool axis as Siemens, but the plane's X
    // and Y are turned about it.
    const float psi_raw = std::fabs(std::sin(theta_raw)) < 0.000001f ? 0.0f : std::atan2(sb, sa * cb);
    const float theta = via_degrees(theta_raw), psi = via_degrees(psi_raw);
    const float st = std::sin(theta), ct = std::cos(theta), sp = std::sin(psi), cp = std::cos(psi);
    return {cp * d.x + sp * d.y,                        //
            -sp * ct * d.x + cp * ct * d.y + st * d.z,  //
            sp * st * d.x - cp * st * d.y + ct * d.z};
}

// Ry(θ)·Rx(φ).
Vec3 heidenhain_inverse(Vec3 d, float a, float b) {
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const float phi_raw = std::asin(std::clamp(sa * cb, -1.0f, 1.0f));
    // At φ = ±90° the tool axis lies along Y and θ has no defined value, so 0 is used.
    const float theta_raw = std::fabs(std::cos(phi_raw)) < 0.000001f ? 0.0f : std::atan2(sb, ca * cb);
    const float phi = via_degrees(phi_raw), theta = via_degrees(theta_raw);
    const float sf = std::sin(phi), cf = std::cos(phi), st = std::sin(theta), ct = std::cos(theta);
    return {ct * d.x - st * d.z,  //
            sf * st * d.x + cf * d.y + sf * ct * d.z,  //
            cf * st * d.x - sf * d.y + cf * ct * d.z};
}

// Equal ids of different kinds are different owners, so both must match.
bool same_owner(const TiltFrame& a, const TiltFrame& b) {
    return a.owner_id == b.owner_id && a.owner_kind == b.owner_kind;
}

}  // namespace

TiltAngles axis_tilt_angles(Vec3 axis) {
    const Vec3 u = normalized_or_zero(axis);
    if (u == Vec3{}) return {};
    // -u.y turns +0 into -0, so the axis (0, 0, -1) reads as A = -180.
    return {std::atan2(-u.y, u.z) * kRadToDeg, std::asin(std::clamp(u.x, -1.0f, 1.0f)) * kRadToDeg};
}

std::vector<std::optional<PointTilt>> point_tilt_angles(std::string_view frame_mode,
                                                        const std::vector<ProbePoint>& points,
                                                        const std::vector<PointGroup>& groups) {
    std::vector<std::optional<PointTilt>> tilts;
    tilts.reserve(points.size());
    std::optional<TiltFrame> previous;
    for (const ProbePoint& point : points) {
        const std::optional<TiltFrame> frame = point_tilt_frame(frame_mode, point, groups);
        if (!frame) {
            // An empty entry keeps the result index for index with points.
            tilts.emplace_back();
        } else if (previous && same_owner(*previous, *frame)) {
            // Copied rather than computed again, so the run keeps one pivot and angle pair even if
            // a later point's own frame differs.
            tilts.push_back(tilts.back());
        } else {
            const TiltAngles angles = axis_tilt_angles(frame->axis);
            tilts.push_back(PointTilt{frame->pivot, angles.angle_a, angles.angle_b, frame_mode == "tcp"});
        }
        // Stored even when empty: a point without a frame ends the run, and tilts.back() is sure
        // to hold a value whenever previous does.
        previous = frame;
    }
    return tilts;
}

ControlKind control_kind_of(const Machine* machine) {
    return machine ? control_kind(machine->control_unit) : ControlKind::Siemens;
}

Vec3 tilt_transform_for_control(ControlKind control, Vec3 p, Vec3 pivot, float angle_a, float angle_b) {
    const Vec3 d = p - pivot;
    const float a = angle_a * kDegToRad;
    const float b = angle_b * kDegToRad;
    switch (control) {
    case ControlKind::Siemens: return siemens_inverse(d, a, b);
    case ControlKind::Fanuc: return fanuc_inverse(d, a, b);
    case ControlKind::Heidenhain: return heidenhain_inverse(d, a, b);
    }
    // Reached only by a value that none of the cases names.
    return siemens_inverse(d, a, b);
}

Vec3 tilt_transform_for_control(const Machine* machine, Vec3 p, Vec3 pivot, float angle_a, float angle_b) {
    return tilt_transform_for_control(control_kind_of(machine), p, pivot, angle_a, angle_b);
}

TiltAxes tilt_axes_for_control(ControlKind control, float angle_a, float angle_b) {
    // Rᵀ·eᵢ is row i of R; the components of the three rows, read across, are R's columns.
    const Vec3 r1 = tilt_transform_for_control(control, {1, 0, 0}, {}, angle_a, angle_b);
    const Vec3 r2 = tilt_transform_for_control(control, {0, 1, 0}, {}, angle_a, angle_b);
    const Vec3 r3 = tilt_transform_for_control(control, {0, 0, 1}, {}, angle_a, angle_b);
    // Example for Siemens with A = 90, B = 0: the z components of r1, r2 and r3 are 0, -1 and 0,
    // so z_axis is (0, -1, 0).
    return {{r1.x, r2.x, r3.x}, {r1.y, r2.y, r3.y}, {r1.z, r2.z, r3.z}};
}

TiltAxes tilt_axes_for_control(const Machine* machine, float angle_a, float angle_b) {
    return tilt_axes_for_control(control_kind_of(machine), angle_a, angle_b);
}
