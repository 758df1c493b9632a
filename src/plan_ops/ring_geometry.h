// Geometry that turns a hole or pin into a ring of measuring points, and judges whether the probe
// reaches into a hole. A ring lies at equal height along the probe's tool axis whenever the hole
// axis is within 60° of it; its points are tested against the model wall and moved onto the real
// wall section when they miss it, and only when that fails too is the ring laid into the cylinder's
// own plane. Reads the state (model, active branch, stylus, probe library); never changes the plan.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "feature_fit/surface_fit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// --- Rings
// Unit ring normal n and the unit vectors u, v spanning the ring plane (zero vectors where the axis
// has no direction).
struct RingBasis {
    Vec3 n;
    Vec3 u;
    Vec3 v;
    bool operator==(const RingBasis&) const = default;
};
[[nodiscard]] RingBasis ring_basis(Vec3 axis);

// The contact angles in degrees around `ring_normal`: `count` angles from `start_angle_deg` for a
// full ring; for a partial cylinder the centres of `count` (at least 1) equal parts of its arc,
// turned into the ring plane, the start angle unused.
[[nodiscard]] std::vector<float> ring_angles(const std::optional<CoverageArc>& arc, std::uint64_t count,
                                             float start_angle_deg, Vec3 ring_normal);

// A contact point with its surface normal (towards the axis in a hole, away from it on a pin).
struct RingPoint {
    Vec3 position;
    Vec3 normal;
    bool operator==(const RingPoint&) const = default;
};
// One point per angle where the ring plane meets the cylinder wall: in a plane tilted against the
// axis the section is an ellipse, its distance from the centre held to at most twice the radius.
[[nodiscard]] std::vector<RingPoint> ring_points(Vec3 centre, float radius, Vec3 cylinder_axis, Vec3 ring_normal,
                                                 bool is_hole, const std::vector<float>& angles_deg);

// --- Tool axis
// The refusal of a hole whose axis is more than 60° off the frame axis of the active 5-axis branch.
[[nodiscard]] std::optional<std::string> frame_axis_mismatch(const AppStateRes& state, Vec3 hole_axis);
// The normal of the ring plane: the tool axis (the active 5-axis branch's frame axis, else +Z) while
// the hole axis is within 60° of it, else the hole axis itself with the warning to log.
struct RingNormal {
    Vec3 normal;
    std::optional<std::string> warning;
    bool operator==(const RingNormal&) const = default;
};
[[nodiscard]] RingNormal ring_plane_normal(const AppStateRes& state, Vec3 hole_axis);

// --- Against the model (no model: every ring sits, nothing is fitted or found)
// The first point whose touch would not reach the model wall: looked for from its own side (out
// from the centre in a hole, in from outside on a pin), the wall is missing or lies beyond the point
// by more than 0.02 × radius + 0.2 mm + |slack| + the overtravel (params.overtravel). A wall before
// the point is reached (the touch comes early). A partial cylinder (a slot's round end, a corner fillet) leaves such touches in the
// air. Nothing when every touch reaches it, or without a model.
[[nodiscard]] std::optional<std::size_t> first_touch_in_the_air(const AppStateRes& state, Vec3 centre,
                                                                const std::vector<RingPoint>& points, float radius,
                                                                bool is_hole, float slack);
// Every point lies on the model wall within 0.02 × radius + 0.2 mm, seen from its own side.
[[nodiscard]] bool ring_points_on_surface(const AppStateRes& state, Vec3 centre, const std::vector<RingPoint>& points,
                                          float radius, bool is_hole);
// The points moved along their ring directions onto the model wall (between 0.3 and 3 radii from the
// centre), normals kept; nothing when any point finds no wall.
[[nodiscard]] std::optional<std::vector<RingPoint>> fit_ring_to_section(const AppStateRes& state, Vec3 centre,
                                                                        const std::vector<RingPoint>& points,
                                                                        float radius, bool is_hole);
// The side of the hole axis the probe enters and leaves by, and how far it is free there. Only the
// mouth on the tool's side (the active 5-axis branch's frame axis, else +Z) counts: the other one
// faces the table. That side is closed when the line out along the axis meets a face turned back
// against it (a blind hole's bottom, material over the mouth); a through hole's free distance is
// held to its mouth + 5 mm. A hole across the tool axis leaves by the side whose wall ends sooner,
// else the freer one. `entry_blocked` says that the hole cannot be entered without the probe body
// going through the part: the ring is then refused with hole_entry_refusal_text.
struct HoleExit {
    Vec3 direction;
    float free_distance = 0.0f;
    bool entry_blocked = false;
    bool operator==(const HoleExit&) const = default;
};
[[nodiscard]] std::optional<HoleExit> exit_direction_of_hole(const AppStateRes& state, Vec3 centre, Vec3 direction);
// Why a ring is refused when its hole has no entry mouth (HoleExit::entry_blocked).
[[nodiscard]] std::string hole_entry_refusal_text();
// The axis a hole's way out is searched along: +Z in a work-offset branch (its centre is found with
// a vertical probe), the frame axis of the active 5-axis branch, else the ring's own normal.
[[nodiscard]] Vec3 hole_exit_search_axis(const AppStateRes& state, Vec3 ring_normal);
// How far along `direction` from `origin` the wall around the axis goes on (walked in steps of half
// the wall distance, at least 0.2 mm); `found` is false when no wall surrounds the origin at all.
struct MouthDistance {
    bool found = false;
    float distance = 0.0f;
    bool operator==(const MouthDistance&) const = default;
};
[[nodiscard]] MouthDistance distance_to_mouth(const AppStateRes& state, Vec3 origin, Vec3 direction, float limit);

// --- Reach
// How deep the stylus goes into a hole: 0 without a way out; else the free way out, or the distance
// to the mouth when that is shorter.
[[nodiscard]] float hole_reach_depth(const AppStateRes& state, Vec3 centre, const std::optional<HoleExit>& exit);
// "⚠ Erişim: …" when the selected stylus is too short for the depth (ball and 2 mm margin added),
// naming also a probe body too wide for the hole; nothing when it reaches or no length is set.
[[nodiscard]] std::optional<std::string> stylus_reach_warning(const AppStateRes& state, float depth, float diameter);

// --- The placement procedure
struct RingRequest {
    Vec3 axis_point;
    Vec3 axis;  // unit
    float radius = 0.0f;
    bool is_hole = false;
    std::uint64_t count = 0;
    float start_angle_deg = 0.0f;
    float height_offset = 0.0f;  // along the axis from axis_point to the ring
    std::optional<CoverageArc> arc;  // a partial cylinder's covered arc
};
struct RingPlacement {
    Vec3 centre;
    Vec3 normal;  // of the ring plane finally used
    float radius = 0.0f;  // the request's, or that of the wall section the points were fitted to
    std::vector<RingPoint> points;
    bool operator==(const RingPlacement&) const = default;
};
// Places the ring: refused with the frame-axis text; logs the tilt warning, the fit to the wall
// section (information) or the fall-back into the cylinder's plane (warning).
[[nodiscard]] Result<RingPlacement> place_ring(AppStateRes& state, const RingRequest& request);
