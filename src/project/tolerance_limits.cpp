/*
 * Forces tolerance limits into their allowed ranges, for one pair or for all groups in place.
 */
#include "project/tolerance_limits.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN is tested first because std::clamp compares, and comparisons with NaN are all false, so it
// would pass through unchanged. Limits of -12 and NaN become -10 and 0.05.
float held(float value, float low, float high, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

}  // namespace

ToleranceLimits held_tolerance_limits(ToleranceLimits limits) {
    return ToleranceLimits{held(limits.lower, kTolLowerMin, kTolLowerMax, kTolDefaultLower),
                           held(limits.upper, kTolUpperMin, kTolUpperMax, kTolDefaultUpper)};
}

std::vector<std::size_t> hold_branch_tolerance_limits(std::vector<PointGroup>& groups) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        PointGroup& group = groups[i];
        const ToleranceLimits limits = held_tolerance_limits({group.tol_lower, group.tol_upper});
        // A NaN limit never equals its repair, so it counts as changed.
        if (limits.lower == group.tol_lower && limits.upper == group.tol_upper) continue;
        // Both limits are written even if only one moved; the other gets its own value back.
        group.tol_lower = limits.lower;
        group.tol_upper = limits.upper;
        changed.push_back(i);
    }
    return changed;
}
