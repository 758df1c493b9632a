// Tilt angles and control rotations. The program's one angle pair of a tool axis is (A, B) with
// R = Rx(A)·Ry(B); each control reaches the same tool axis with its own rotation (Siemens
// Rx(A)·Ry(B), Fanuc Rz(ψ)·Rx(θ), Heidenhain Ry(θ)·Rx(φ)), so positions in the tilted plane
// depend on the control. Angles in degrees, arithmetic in f32. Pure.
#pragma once
#include "basics/vec3.h"
#include "machine/machine.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <optional>
#include <string_view>
#include <vector>

// --- The angle pair of a tool axis
struct TiltAngles {
    float angle_a = 0.0f;  // about X, degrees
    float angle_b = 0.0f;  // about the turned Y, degrees
    bool operator==(const TiltAngles&) const = default;
};
// The angles whose Rx(A)·Ry(B) turns +Z onto the normalised axis: A = atan2(-y, z), B = asin(x);
// (0, 0) for an axis without direction. (0, 0, -1) gives A = -180.
[[nodiscard]] TiltAngles axis_tilt_angles(Vec3 axis);

// --- Per-point tilt of a plan
struct PointTilt {
    Vec3 pivot;  // mm
    float angle_a = 0.0f;
    float angle_b = 0.0f;
    bool tcp = false;  // frame_mode is exactly "tcp"
    bool operator==(const PointTilt&) const = default;
};
// One entry per point, absent for a point measured without a tilted plane. Consecutive points of
// one owner (same kind and id) share the first one's pivot and angles.
[[nodiscard]] std::vector<std::optional<PointTilt>> point_tilt_angles(std::string_view frame_mode,
                                                                      const std::vector<ProbePoint>& points,
                                                                      const std::vector<PointGroup>& groups);

// --- Control rotations
// The rotation of a machine: its control_unit's kind; no machine means Siemens.
[[nodiscard]] ControlKind control_kind_of(const Machine* machine);
// p in the coordinates of the tilted plane: Rᵀ·(p − pivot) with the control's rotation for (A, B).
[[nodiscard]] Vec3 tilt_transform_for_control(ControlKind control, Vec3 p, Vec3 pivot, float angle_a, float angle_b);
[[nodiscard]] Vec3 tilt_transform_for_control(const Machine* machine, Vec3 p, Vec3 pivot, float angle_a, float angle_b);

// The tilted X, Y and Z (the tool axis) in model coordinates: the columns of the control's R.
struct TiltAxes {
    Vec3 x_axis;
    Vec3 y_axis;
    Vec3 z_axis;
    bool operator==(const TiltAxes&) const = default;
};
[[nodiscard]] TiltAxes tilt_axes_for_control(ControlKind control, float angle_a, float angle_b);
[[nodiscard]] TiltAxes tilt_axes_for_control(const Machine* machine, float angle_a, float angle_b);
