// New measuring points from picks: the point itself in the active branch, the rule that a
// work-offset branch uses each probing direction once, and the 5-axis exit axis of a point derived
// from the model surface and the branch's tool axis.
#pragma once
#include "app/message_log.h"
#include "basics/vec3.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AppStateRes;

// "X-", "X+", "Y-", "Y+", "Z-" or "Z+": the dominant axis of a probing direction (ties go to X,
// then Y) and the sign of its component on that axis.
[[nodiscard]] std::string_view dominant_axis_label(Vec3 probing_direction);

// Creates a point at the pick in the active branch with the direction chosen by new_point_dir
// (automatic: the normal's dominant axis in a "wcs" branch, "normal" elsewhere), logs it and
// returns true. A refused direction, a pick without a usable position or normal, and an exhausted
// id counter are logged as the refusal and return false with the state unchanged.
bool add_point_from_pick(AppStateRes& state, Vec3 pos, Vec3 normal);

// A pick can become a point at all: a finite position and a normal with a direction (a point
// without them could only be probed through the material).
[[nodiscard]] bool is_usable_pick(Vec3 pos, Vec3 normal);
// What add_point_from_pick would refuse, with the level it logs it at.
struct PickRefusal {
    std::string text;
    LogLevel level = LogLevel::Warning;
    bool operator==(const PickRefusal&) const = default;
};
// Its answer to each pick (position, normal) offered one after another, the picks accepted before
// counting against the direction rule and the id counter: nothing for a pick it would add. Lets a
// tool refuse a batch before it takes an undo step. Changes nothing.
[[nodiscard]] std::vector<std::optional<PickRefusal>> pick_refusals(const AppStateRes& state,
                                                                    const std::vector<std::pair<Vec3, Vec3>>& picks);

// The refusal when one of the probing directions would measure a "wcs" branch twice along the
// same dominant axis and sign (against its points or another direction of the batch); nothing
// for other branches. Changes nothing.
[[nodiscard]] std::optional<std::string> check_point_direction(const AppStateRes& state, std::uint64_t branch_id,
                                                               const std::vector<Vec3>& probing_directions);
// The same rule for a batch that replaces all of the branch's points (a new direction for the
// whole branch): the directions are checked against each other only. Changes nothing.
[[nodiscard]] std::optional<std::string> check_branch_directions(const AppStateRes& state, std::uint64_t branch_id,
                                                                 const std::vector<Vec3>& probing_directions);

// A feature measurement (a ring of a hole or pin, a cylinder) counts as one measurement of a "wcs"
// branch, whatever directions its touches take: the refusal when the branch already holds points
// (a work-offset branch holds ONE measurement); nothing for an empty or any other branch.
[[nodiscard]] std::optional<std::string> check_feature_into_branch(const AppStateRes& state, std::uint64_t branch_id);
// The text of that rule, also given by the work-offset rules at generation.
[[nodiscard]] std::string_view wcs_single_measurement_text();

struct ExitAxis {
    Vec3 axis;            // unit
    float distance = 0.0f;  // free distance along it, mm
    bool operator==(const ExitAxis&) const = default;
};
// The 5-axis way out of a point: the tool axis turned to the side of the normal (to the freer side
// when the axis lies almost in the surface), and the free distance along it up to 0.75 × the
// model's largest extent (at least 1 mm). Nothing without a model or a usable tool axis.
[[nodiscard]] std::optional<ExitAxis> derive_exit_axis(const AppStateRes& state, Vec3 pos, Vec3 normal, Vec3 tool_axis);

// Recomputes the exit axes of the non-ring points of 5-axis branches (not "wcs") after a project
// was opened; returns how many were newly set or turned by more than about 2.6°.
std::size_t refresh_exit_axes(AppStateRes& state);
