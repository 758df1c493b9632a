/*
 * Hands out ids and decides between the stored work-offset flag and what the origin implies.
 */
#include "project/saved_project.h"

#include "project/json_read.h"

#include <algorithm>

std::optional<std::uint64_t> take_next_id(std::uint64_t& counter) {
    // The highest id handed out is kIdLimit - 2; the counter then rests at kIdLimit - 1.
    if (counter >= kIdLimit - 1) return std::nullopt;
    return counter++;
}

bool origin_marks_wcs_zero(const Float3& origin) {
    return std::any_of(origin.begin(), origin.end(), [](float v) { return !(v == 0.0f); });
}

bool wcs_zero_defined(const SavedProject& project) {
    return project.wcs_zero_set.value_or(origin_marks_wcs_zero(project.wcs_origin));
}

std::optional<bool> stored_wcs_zero_flag(bool is_set, const Float3& origin) {
    if (is_set == origin_marks_wcs_zero(origin)) return std::nullopt;
    return is_set;
}
