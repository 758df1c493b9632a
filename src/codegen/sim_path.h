// The measuring path of a plan as one ordered list of straight moves of the stylus ball centre, each
// with its role and a short Turkish label. The path collision check after code generation and the
// probe simulation both replay exactly this list, prepared the same way (`prepare_plan_path`), so
// what the simulation shows is what the check tested.
//
// A point whose approach, retreat or exit cannot be computed safely (see plan/path_geometry.h) is left
// out of the path and named in `refusals`; the neighbouring points then join up as if it were not in
// the plan, so the list never holds a move towards a point that has no safe way in.
#pragma once
#include "basics/vec3.h"
#include "collision/sim_step.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// --- Records
// SimStep and SimStepKind are the collision test's records (collision/sim_step.h): the path it
// replays is this one.
struct SimPath {
    std::vector<SimStep> steps;
    std::vector<std::string> refusals;  // one Turkish text per point left out, in plan order
    bool operator==(const SimPath&) const = default;
};

// --- Building the path
// Two consecutive points that the "single" pass mode measures without leaving the hole: ring
// points of one feature that both leave along an exit axis.
[[nodiscard]] bool measured_in_one_pass(const ProbePoint& a, const ProbePoint& b);

// Which points the program measures in a tilted plane: those with a tilt frame under the project's
// plane-rotation output and branches; with "none" (the default) every point is untilted.
struct PlaneOutput {
    std::string_view frame_mode = "none";
    const std::vector<PointGroup>* groups = nullptr;
};

// The steps of the points in plan order: a start position above the first point, then per point
// (numbered 1, 2, … in labels) the transit between branches, the safe-height entry with the passes
// through a hole mouth, approach, measuring move, retract, and the way out. With `single_pass` a run
// of consecutive ring points of one hole (hole_ring, same feature_id, exit axes) is entered once and
// left once. `safe_z` is the work Z of the safe height; `ball_radius` places the measuring target at
// the ball centre on contact. A point on an inclined face outside a tilted plane, and a side touch
// whose id is in `bent_side_touches`, runs the touch the program writes for it (`aimed_at_face`,
// ball centres by `ball_centres`): approach, contact and retreat are the ball's centres there. An
// empty plan gives an empty path.
[[nodiscard]] SimPath build_sim_path(const std::vector<ProbePoint>& points, float approach_distance, float safe_z,
                                     bool single_pass, float ball_radius, const PlaneOutput& planes = {},
                                     const std::vector<std::uint64_t>& bent_side_touches = {});

// The ids of the side touches among `points` whose face bends in Z on the state's model
// (`side_face_bends_in_z` with the effective ball radius): the program and the path both aim them
// at the point. Empty without a model.
[[nodiscard]] std::vector<std::uint64_t> bent_side_touches(const AppStateRes& state,
                                                           const std::vector<ProbePoint>& points);
// Whether `ids` (from `bent_side_touches`) holds the point's id.
[[nodiscard]] bool is_bent_side_touch(const std::vector<std::uint64_t>& ids, const ProbePoint& point);

// The list with the Z-reference moves (kind ZReference) that the plane-rotation modes "tcp" and
// "cycle800" need wherever the tool orientation changes; unchanged for every other frame mode and for
// an empty list. A step's orientation comes from the tilt frame of the first state point with its id.
[[nodiscard]] std::vector<SimStep> add_z_reference_steps(std::vector<SimStep> steps, const AppStateRes& state);

// --- Preparing the plan's path the one shared way
// The stylus ball radius of the settings when it is above 0.01 mm, else 1.5 mm.
[[nodiscard]] float effective_ball_radius(const AppStateRes& state);
// The work Z the probe climbs to between points: max(approach, 10) above the model's top (top 0
// without a model).
[[nodiscard]] float plan_safe_height(const AppStateRes& state);
// `build_sim_path` of the state's measuring plan with the parameters' approach, the safe height,
// hole_pass_mode "single", the effective ball radius and the plan's bent side touches, then
// `add_z_reference_steps`.
[[nodiscard]] SimPath prepare_plan_path(const AppStateRes& state);
