/*
 * Answers yes-or-no and selection questions about the plan by scanning its points, branches and
 * template texts. The Fanuc check computes the range of result variables from the machine's base
 * and the point count, then tests it against the temporary range. The other functions are plain
 * searches that give false or an empty list when there is nothing to scan.
 */
#include "codegen/plan_predicates.h"

#include "app/app_state.h"
#include "plan/path_geometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace {

// a + b, or the largest number when that does not fit: a range end that cannot be written is as far
// out as any.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

} // namespace

std::optional<std::string> check_fanuc_macro_overlap(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    // The test for no points also protects the subtraction below: zero variables minus one would
    // wrap to the largest number.
    if (!machine || machine->control_unit != "fanuc" || state.points.empty()) return std::nullopt;
    const std::uint64_t first = machine->var_base;
    const std::uint64_t variables = state.points.size() > std::numeric_limits<std::uint64_t>::max() / 3
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : 3 * static_cast<std::uint64_t>(state.points.size());
    // The range end is inclusive: base 100 with 4 points takes 12 variables, #100 to #111.
    const std::uint64_t last = saturating_add(first, variables - 1);
    // Both ranges include their ends, so a temporary range that starts at #111 still overlaps #100
    // to #111.
    if (first > machine->temp_var_end || machine->temp_var_start > last) return std::nullopt;
    return fmt::format("Fanuc: kayıt makroları #{}–#{} geçici hesaplama aralığı #{}–#{} ile çakışıyor — Makine "
                       "Kütüphanesi'nde 'Kayıt başlangıç makrosu'nu aralığın dışına (örn. 500) alın.",
                       first, last, machine->temp_var_start, machine->temp_var_end);
}

bool templates_use_tool(std::span<const std::string_view> templates) {
    return std::any_of(templates.begin(), templates.end(),
                       [](std::string_view text) { return text.find("{TOOL}") != std::string_view::npos; });
}

bool contains_non_digit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
}

// The returned pointers refer into `groups` and hold only while that vector lives and is not
// resized.
std::vector<const PointGroup*> wcs_branches_with_points(const std::vector<PointGroup>& groups,
                                                        const std::vector<ProbePoint>& points) {
    std::vector<const PointGroup*> branches;
    for (const PointGroup& g : groups) {
        if (g.purpose != "wcs") continue;
        const bool has_point =
            std::any_of(points.begin(), points.end(), [&](const ProbePoint& p) { return p.branch_id == g.id; });
        if (has_point) branches.push_back(&g);
    }
    return branches;
}

bool any_point_tilted(const std::vector<ProbePoint>& points, std::string_view frame_mode,
                      const std::vector<PointGroup>& groups) {
    return std::any_of(points.begin(), points.end(), [&](const ProbePoint& p) {
        return point_tilt_frame(frame_mode, p, groups).has_value();
    });
}
