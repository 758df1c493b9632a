// The band of a measuring branch's tolerance alarm: the deviation (measured − nominal) the
// program accepts before it stops the machine. Lower limit −10 … 0 mm, upper limit 0 … 10 mm; every
// branch in the plan holds limits inside these ranges, whether they were dragged or read from a file.
#pragma once
#include "project/branches.h"

#include <cstddef>
#include <vector>

inline constexpr float kTolLowerMin = -10.0f;
inline constexpr float kTolLowerMax = 0.0f;
inline constexpr float kTolUpperMin = 0.0f;
inline constexpr float kTolUpperMax = 10.0f;
inline constexpr float kTolDefaultLower = -0.05f;
inline constexpr float kTolDefaultUpper = 0.05f;

struct ToleranceLimits {
    float lower = kTolDefaultLower;
    float upper = kTolDefaultUpper;
    bool operator==(const ToleranceLimits&) const = default;
};

// The limits pulled into their ranges (an infinity to the end of its range); a limit that is not a
// number takes its default.
[[nodiscard]] ToleranceLimits held_tolerance_limits(ToleranceLimits limits);
// Holds every branch's limits in their ranges; the positions of the branches that changed.
std::vector<std::size_t> hold_branch_tolerance_limits(std::vector<PointGroup>& groups);
