/*
 * Turns a branch's points into the texts and selected button of the settings window, and carries
 * the window's edits back into the state. The summaries only read the points they are given,
 * through plan indices. The edits compare with the stored value before pushing an undo step, so
 * repeating a setting leaves the history alone. Distances pass through set_branch_distances, which
 * does its own range check and undo step.
 */
#include "plan_ops/branch_settings.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "i18n/translate.h"
#include "plan_ops/branch_edits.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/text_input.h"
#include "project/tolerance_limits.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

const PointGroup* branch_settings_target(AppStateRes& state) {
    if (!state.editing_branch) return nullptr;
    const PointGroup* branch = first_branch(state.groups, *state.editing_branch);
    // Clearing the stale id closes the window, so later calls stop at the first check.
    if (branch == nullptr) state.editing_branch.reset();
    return branch;
}

std::string branch_point_line(const PointNumbers& numbers, const ProbePoint& point) {
    const std::uint8_t code = parse_dir_code(point.dir_mode);
    return fmt::format("#{:<3} X{:>9.3f} Y{:>9.3f} Z{:>9.3f} {}", point_number_label(numbers, point.id), point.pos.x,
                       point.pos.y, point.pos.z,
                       code == 0 ? tr("Oto") : std::string(dir_code_text(code)));
}

std::optional<BranchHeights> branch_heights(const std::vector<ProbePoint>& points, const std::vector<std::size_t>& indices) {
    if (indices.empty()) return std::nullopt;
    const float first = points[indices.front()].pos.z;
    float low = first;
    float high = first;
    bool same = true;
    for (std::size_t i : indices) {
        const float z = points[i].pos.z;
        // Each height is compared with the first, not with its neighbour, so the outer two may
        // differ by almost twice the tolerance: 5.00000, 5.00008 and 4.99996 still count as equal.
        same = same && std::fabs(z - first) < 0.0001f;
        low = std::min(low, z);
        high = std::max(high, z);
    }
    if (same) return BranchHeights{true, fmt::format("eşit (Z{:.3f})", first)};
    return BranchHeights{false, fmt::format("farklı: {:.3f} … {:.3f}", low, high)};
}

std::optional<std::uint8_t> common_direction_code(const std::vector<ProbePoint>& points,
                                                  const std::vector<std::size_t>& indices) {
    if (indices.empty()) return std::nullopt;
    const std::string& first = points[indices.front()].dir_mode;
    // The stored texts are compared, and only the shared one is parsed to a code.
    const bool all_equal =
        std::all_of(indices.begin(), indices.end(), [&](std::size_t i) { return points[i].dir_mode == first; });
    if (!all_equal) return std::nullopt;
    return parse_dir_code(first);
}

const std::array<DirectionButton, 7>& direction_buttons() {
    static const std::array<DirectionButton, 7> buttons{{
        {0, "Oto", "Yüzey Normali"},
        {1, "-Z", "-Z (üstten)"},
        {2, "+Z", "+Z (alttan)"},
        {3, "-Y", "-Y (arkadan)"},
        {4, "+Y", "+Y (önden)"},
        {5, "-X", "-X (sağdan)"},
        {6, "+X", "+X (soldan)"},
    }};
    return buttons;
}

bool apply_branch_distance_text(AppStateRes& state, std::uint64_t branch_id, std::string_view text) {
    const std::string_view trimmed = trim_unicode_space(text);
    // Blank text is a valid entry that clears the distance, so it is handled before the number
    // parser could reject it.
    if (trimmed.empty()) return set_branch_distances(state, branch_id, std::nullopt);
    const std::optional<float> distance = parse_decimal_f32(trimmed);
    if (!distance) {
        log_message(state, "Geçersiz mesafe — sayı girin ya da boş bırakın.", LogLevel::Error);
        return false;
    }
    // A parsed number can still be refused here: 0 is below the shortest distance allowed and gets
    // that function's own message.
    return set_branch_distances(state, branch_id, distance);
}

void set_branch_tolerance_alarm(AppStateRes& state, std::uint64_t branch_id, bool on) {
    const PointGroup* branch = first_branch(state.groups, branch_id);
    if (branch == nullptr || branch->tol_alarm == on) return;
    push_undo(state);
    // Looked up again because the pointer used for the checks is const.
    first_branch(state.groups, branch_id)->tol_alarm = on;
}

void set_branch_tolerance_limits(AppStateRes& state, std::uint64_t branch_id, float lower, float upper) {
    const PointGroup* branch = first_branch(state.groups, branch_id);
    // A NaN would never compare equal to the stored limit, so it is dropped before the comparison
    // below.
    if (branch == nullptr || std::isnan(lower) || std::isnan(upper)) return;
    // Held to the range before comparing: with the upper limit at 10, a drag to 12 is held to 10
    // and changes nothing, so no undo step is made.
    const ToleranceLimits held = held_tolerance_limits({lower, upper});
    if (branch->tol_lower == held.lower && branch->tol_upper == held.upper) return;
    // The key carries the branch id, so edits of two branches have different keys, while both
    // limits of one branch share theirs.
    push_undo_for_edit(state, fmt::format("tolerance_alarm:{}", branch_id));
    PointGroup& edited = *first_branch(state.groups, branch_id);
    edited.tol_lower = held.lower;
    edited.tol_upper = held.upper;
}
