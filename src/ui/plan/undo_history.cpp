#include "ui/plan/undo_history.h"

#include "project/branches_json.h"
#include "project/probe_point_json.h"
#include "project/saved_project.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

struct CountedList {
    std::size_t older = 0;
    std::size_t newer = 0;
    std::string_view word;
};

std::vector<std::string> count_phrases(const SavedProject& a, const SavedProject& b) {
    const std::array<CountedList, 7> lists{{
        {a.points.size(), b.points.size(), "nokta"},
        {a.circles.size(), b.circles.size(), "daire"},
        {a.widths.size(), b.widths.size(), "genişlik"},
        {a.cylinders.size(), b.cylinders.size(), "silindir"},
        {a.spheres.size(), b.spheres.size(), "küre"},
        {a.planes.size(), b.planes.size(), "düzlem"},
        {a.groups.size(), b.groups.size(), "dal"},
    }};
    std::vector<std::string> phrases;
    for (const CountedList& l : lists) {
        if (l.newer > l.older) phrases.push_back(fmt::format("+{} {}", l.newer - l.older, l.word));
        if (l.newer < l.older) phrases.push_back(fmt::format("-{} {}", l.older - l.newer, l.word));
    }
    return phrases;
}

std::size_t edited_points(const SavedProject& a, const SavedProject& b) {
    std::size_t edited = 0;
    const std::size_t common = std::min(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (serialize_probe_point(a.points[i]) != serialize_probe_point(b.points[i])) ++edited;
    }
    return edited;
}

// A NaN component never equals anything, itself included. Setting or clearing a zero at the
// model's origin changes the origin's meaning, not its value.
bool same_origin(const SavedProject& a, const SavedProject& b) {
    return wcs_zero_defined(a) == wcs_zero_defined(b) && a.wcs_origin[0] == b.wcs_origin[0] && a.wcs_origin[1] == b.wcs_origin[1] && a.wcs_origin[2] == b.wcs_origin[2];
}

} // namespace

std::string undo_step_label(const SavedProject& older, const SavedProject& newer) {
    const std::vector<std::string> phrases = count_phrases(older, newer);
    if (!phrases.empty()) return fmt::format("{}", fmt::join(phrases, ", "));
    if (serialize_probe_points(older.points) != serialize_probe_points(newer.points)) {
        return fmt::format("{} nokta düzenlendi", edited_points(older, newer));
    }
    if (serialize_point_groups(older.groups) != serialize_point_groups(newer.groups)) return "dal ayarı değişti";
    if (serialize_app_params(older.params) != serialize_app_params(newer.params)) return "parametre değişti";
    if (!same_origin(older, newer)) return "WCS değişti";
    return "değişiklik";
}
