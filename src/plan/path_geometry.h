// Point directions and the path geometry of the plan: approach, retreat, exit and transit points
// and the tilted plane of a point. Code generation, the path check, the simulation, the toolpath
// display and the point editor all take their paths from here, so program, motion and drawing
// agree. Pure functions, millimetres in model coordinates, f32 throughout.
//
// A path is refused, with a text that says why, rather than computed when it would leave the probe
// on or inside the material: a probing direction taken from a zero or non-finite normal, an
// approach or retreat distance that is below 0.001 mm, negative or not a number, non-finite
// positions, an exit axis without a direction. The text does not name the point: only the caller
// knows the number the user sees it by, so a caller that shows the refusal puts it in front with
// `path_refusal_text`, logs it and leaves the point out.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Shortest approach or retreat a path may have: one unit of the NC words' three decimals, so an
// approach point can never be written as the touched surface point itself.
inline constexpr float kMinPathDistance = 0.001f;

// --- Directions
// "-Z" 1, "+Z" 2, "-Y" 3, "+Y" 4, "-X" 5, "+X" 6 (exactly these two bytes); 0 for any other
// text, which means "against the surface normal".
[[nodiscard]] std::uint8_t parse_dir_code(std::string_view text);
// The direction text of a code: 0 "normal", 1 "-Z" … 6 "+X"; "normal" beyond 6.
[[nodiscard]] std::string_view dir_code_text(std::uint8_t code);
// The vector from the touched surface towards the side the probe comes from, for a direction
// code: the code's axis for 1..6, else `normal` normalised; (0, 0, 0) when that normal has no
// direction (zero, NaN or infinite). Always of unit length otherwise.
[[nodiscard]] Vec3 outward_vector_of_code(std::uint8_t code, Vec3 normal);
// The outward vector of the point's `dir_mode`.
[[nodiscard]] Vec3 outward_vector(const ProbePoint& point);
// The motion of a retract code 1..6: the axis direction it names ("+Z" is (0, 0, 1)), the
// opposite of the outward vector of the same code; nothing for code 0.
[[nodiscard]] std::optional<Vec3> retreat_motion_vector(std::uint8_t code);

// --- Approach and retreat
// The distance of the approach: `approach_dist`, or the distance to `ring_center`, or
// `default_dist` capped by a finite `clearance` (a NaN default takes the clearance). Not checked.
[[nodiscard]] float approach_distance(const ProbePoint& point, float default_dist);
// The distance of the retreat: `retract_dist`, or the ring distance, or `default_dist`, capped by
// the clearance only when it backs off along the outward vector (no retract code). Not checked.
[[nodiscard]] float retreat_distance(const ProbePoint& point, float default_dist);
// The point the touch starts from: `approach_pos` when set; else `pos` moved along the outward
// vector by `approach_dist`, or the distance to `ring_center`, or `default_dist` capped by a
// finite `clearance` (a NaN default takes the clearance).
[[nodiscard]] Result<Vec3> approach_position(const ProbePoint& point, float default_dist);
// The point the probe backs off to: `retreat_pos` when set; else `pos` moved along the retract
// code's motion (default distance not capped) or along the outward vector (capped by the
// clearance as for the approach), by `retract_dist`, the ring distance or that default.
[[nodiscard]] Result<Vec3> retreat_position(const ProbePoint& point, float default_dist);

// The point along the outward vector whose distance from the surface's tangent plane is
// `clearance` (a NaN or negative clearance counts as 0): with the ball radius, the ball centre at
// contact. The step along a direction almost parallel to the surface is at most five times the
// clearance. `normal_ok` is false when the point's normal could not be normalised (the step then
// is the clearance itself, and nothing at all along a zero normal).
struct ClearancePoint {
    Vec3 point;
    bool normal_ok = false;
    bool operator==(const ClearancePoint&) const = default;
};
[[nodiscard]] ClearancePoint approach_clearance_point(const ProbePoint& point, float clearance);

// --- Leaving the point
// The way from the retreat point up to the safe height `safe_z` (or along the point's exit axis):
// one or two points, the last one the end of the way out. A retract code keeps to its own line
// when it rises more than 45°, else climbs straight; an exit axis with `exit_dist` is followed
// (stopping at the safe height unless `axial_safe`, which ends the path on the axis); otherwise the
// outward vector continues to the safe height when it rises more than 45°, else straight up.
[[nodiscard]] Result<std::vector<Vec3>> exit_path_points(const ProbePoint& point, float default_dist, float safe_z);
// The lift points between the exit ends of two consecutive plan points of different branches of
// which at least one leaves axially: both ends raised to the highest of the safe height and the
// two end heights (an end already there gets no point). Empty otherwise.
[[nodiscard]] Result<std::vector<Vec3>> branch_transit_points(const ProbePoint& previous, const ProbePoint& next,
                                                              float default_dist, float safe_z);
// "✗ Nokta {number}: {reason}": a refusal of the functions here, naming the point by its number in
// the plan ("3"; "—" for a point the plan does not measure).
[[nodiscard]] std::string path_refusal_text(std::string_view number, std::string_view reason);
[[nodiscard]] std::string path_refusal_text(std::uint64_t number, std::string_view reason);
// Refuses a point whose approach, retreat or exit path cannot be computed safely; the same texts
// the path functions give.
[[nodiscard]] Result<void> check_point_path(const ProbePoint& point, float default_dist, float safe_z);

// --- Tilted plane of a point
// Who defines a tilted plane: a 5-axis frame branch or a feature point's own exit axis. Ids of
// both come from one counter, but a hand-edited file can repeat one, so runs compare both.
enum class TiltOwner : std::uint8_t { Branch, Feature };

struct TiltFrame {
    std::uint64_t owner_id = 0;
    TiltOwner owner_kind = TiltOwner::Branch;
    Vec3 pivot;  // origin of the tilted plane, mm
    Vec3 axis;   // tool axis (tilted Z) as stored, not normalised
    bool operator==(const TiltFrame&) const = default;
};

// The tilted plane the point is measured in, or none: none when `frame_mode` is exactly "none";
// never for a point of a "wcs" branch; a 5-axis frame branch gives its pivot and its axis turned
// to the side of the point's normal (of its exit axis when the normal lies almost in the plane);
// otherwise a feature point whose exit axis is not vertical upwards gives (its pos, that axis).
[[nodiscard]] std::optional<TiltFrame> point_tilt_frame(std::string_view frame_mode, const ProbePoint& point,
                                                        const std::vector<PointGroup>& groups);
