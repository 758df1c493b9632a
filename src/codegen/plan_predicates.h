// Small questions the generation preconditions, the checks after writing and the tilted-plane
// sections ask of the plan and the machine. Pure; they change nothing and never fail.
#pragma once
#include "project/branches.h"
#include "project/probe_point.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// The Fanuc result variables of all project points (#var_base, three per point) overlap the
// machine's temporary range #temp_var_start..#temp_var_end: the text that says so. Nothing without
// an active machine, for another control, or without points.
[[nodiscard]] std::optional<std::string> check_fanuc_macro_overlap(const AppStateRes& state);

// Whether one of the texts holds "{TOOL}".
[[nodiscard]] bool templates_use_tool(std::span<const std::string_view> templates);

// Whether the text holds a character other than the ASCII digits 0-9 (false for the empty text):
// a tool name rather than a tool number.
[[nodiscard]] bool contains_non_digit(std::string_view text);

// The branches whose purpose is exactly "wcs" and which some project point names as its branch, in
// branch order.
[[nodiscard]] std::vector<const PointGroup*> wcs_branches_with_points(const std::vector<PointGroup>& groups,
                                                                     const std::vector<ProbePoint>& points);

// Whether some point is measured in a tilted frame under the frame mode.
[[nodiscard]] bool any_point_tilted(const std::vector<ProbePoint>& points, std::string_view frame_mode,
                                    const std::vector<PointGroup>& groups);
