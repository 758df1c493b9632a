/*
 * Turns the new-branch fields of the state into a branch. confirm_new_branch checks for a missing
 * frame and a work-offset clash, sets the pick mode and calls create_branch. create_branch makes
 * no such checks itself, so a direct caller must have settled them. It appends the branch, makes
 * it active and resets the fields, whereas cancel_new_branch only closes the window and drops the
 * picks.
 */
#include "plan_ops/branch_creation.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "nc_lang/nc_words.h"
#include "plan/branch_order.h"
#include "plan/wcs_method_choice.h"
#include "plan_ops/branch_wizard.h"

#include <fmt/format.h>

#include <algorithm>

#include <string_view>

namespace {

std::string chosen_or(const std::string& value, std::string_view fallback) {
    return value.empty() ? std::string(fallback) : value;
}

std::string_view purpose_word(std::string_view purpose) {
    if (purpose == "wcs") return "WCS belirleme";
    if (purpose == "distance") return "mesafe ölçümü";
    return "ölçme";
}

// Leaves pick_mode alone, so the mode confirm_new_branch sets just before creation survives.
void reset_new_branch_state(AppStateRes& state) {
    state.new_branch_open = false;
    state.new_branch_purpose = "measure";
    state.new_branch_axis_mode = "3";
    state.pending_picks.clear();
    state.pending_pick_normals.clear();
    state.new_branch_frame.reset();
    state.new_branch_wcs_register = "G54";
    state.new_branch_wcs_axes = "XYZ";
    state.new_branch_axes_chosen = false;
    state.new_branch_wcs_method = "point";
}

}  // namespace

std::string new_branch_name(const std::vector<PointGroup>& groups) {
    const auto in_use = [&](const std::string& name) {
        return std::any_of(groups.begin(), groups.end(), [&](const PointGroup& g) { return g.name == name; });
    };
    // With "Dal 1", "Dal 3" and "Dal 4" the count gives 4, which is taken, so the result is "Dal
    // 5"; the gap at 2 is not filled.
    std::size_t number = groups.size() + 1;
    while (in_use(fmt::format("Dal {}", number))) ++number;
    return fmt::format("Dal {}", number);
}

std::uint64_t create_branch(AppStateRes& state, std::string distance_a, std::string distance_b) {
    // Comes before the first change, so that undoing takes back the id counter and the reset
    // fields along with the branch.
    push_undo(state);
    // Must run before next_feature_id is read, as the new id is taken from the counter it leaves.
    // Branches draw their ids from the same counter as features.
    ensure_unique_ids(state);
    const std::uint64_t id = state.next_feature_id;
    state.next_feature_id += 1;

    PointGroup branch;
    branch.id = id;
    branch.name = new_branch_name(state.groups);
    branch.purpose = chosen_or(state.new_branch_purpose, "measure");
    const bool sets_work_offset = branch.purpose == "wcs";
    // A work-offset branch is forced to three axes whatever was chosen, which also keeps a picked
    // frame out of it.
    branch.axis_mode = sets_work_offset ? "3" : chosen_or(state.new_branch_axis_mode, "3");
    if (!sets_work_offset && branch.axis_mode == "5" && state.new_branch_frame) {
        const PickFrame& frame = *state.new_branch_frame;
        branch.frame_pivot = Float3{frame.origin.x, frame.origin.y, frame.origin.z};
        branch.frame_axis = Float3{frame.axis.x, frame.axis.y, frame.axis.z};
    }
    // Read before the moves below, which may leave both strings empty.
    const bool has_references = !distance_a.empty() || !distance_b.empty();
    branch.distance_a = std::move(distance_a);
    branch.distance_b = std::move(distance_b);
    branch.report_enabled = branch.purpose == "measure";
    branch.tol_lower = -0.05f;
    branch.tol_upper = 0.05f;
    branch.wcs_register = chosen_or(state.new_branch_wcs_register, "G54");
    // Only a method the user alone can give is carried over; anything else starts as "point".
    branch.wcs_method = is_chosen_wcs_method(state.new_branch_wcs_method) ? state.new_branch_wcs_method : "point";
    branch.wcs_axes = chosen_or(state.new_branch_wcs_axes, "XYZ");
    // Axes the user picked turn the automatic setting off.
    branch.wcs_axes_auto = !state.new_branch_axes_chosen;

    // Logged while branch still owns its name and purpose; push_back below moves them away.
    log_message(state, fmt::format("{} açıldı ({}, {} eksen)", branch.name, purpose_word(branch.purpose), branch.axis_mode),
                LogLevel::Success);
    if (branch.purpose == "distance" && !has_references) {
        log_message(state,
                    "Mesafe dalı açık — modelde İKİ nokta tıklayın; mesafe gerçek dokunuşlardan makinede hesaplanır.",
                    LogLevel::Info);
    }
    state.groups.push_back(std::move(branch));
    state.active_group = id;
    state.branch_order.push_back({U'g', id});
    // Last, because the branch is built from the very fields this resets.
    reset_new_branch_state(state);
    return id;
}

std::optional<std::string> wcs_branch_conflict(const AppStateRes& state) {
    if (state.new_branch_purpose != "wcs") return std::nullopt;
    for (const PointGroup& other : state.groups) {
        // Only a work-offset branch writing the same register can clash.
        if (other.purpose != "wcs" || other.wcs_register != state.new_branch_wcs_register) continue;
        std::string common;
        for (char axis : state.new_branch_wcs_axes) {
            // Collects the shared axes, each letter once: a new "XYZ" against an existing "XY"
            // gives "XY" and is refused, while "Z" against "XY" gives nothing and the search goes
            // on.
            if (other.wcs_axes.find(axis) != std::string::npos && common.find(axis) == std::string::npos) common += axis;
        }
        if (common.empty()) continue;
        // Without an active machine the label is made from an empty control unit.
        const Machine* machine = state.active_machine_record();
        const std::string label = wcs_register_label(machine ? machine->control_unit : std::string(),
                                                     state.new_branch_wcs_register);
        return fmt::format("{} sıfırının {} ekseni zaten '{}' dalında yazılıyor — aynı eksene ikinci bir WCS dalı "
                           "açılamaz. Farklı bir makine sıfırı seçin veya mevcut dalı silin.",
                           label, common, other.name);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> confirm_new_branch(AppStateRes& state) {
    if (!can_confirm_new_branch(state)) {
        log_message(state, "5 eksenli dal için önce modelde 3 nokta tıklayarak frame seçin.", LogLevel::Warning);
        return std::nullopt;
    }
    if (std::optional<std::string> conflict = wcs_branch_conflict(state)) {
        log_message(state, std::move(*conflict), LogLevel::Warning);
        return std::nullopt;
    }
    // Must be read before create_branch, which resets new_branch_purpose to "measure"; afterwards
    // a distance branch would no longer be recognised.
    state.pick_mode = state.new_branch_purpose == "distance" ? PickMode::Point : PickMode::Orbit;
    return create_branch(state);
}

void cancel_new_branch(AppStateRes& state) {
    state.pick_mode = PickMode::Orbit;
    state.new_branch_open = false;
    state.pending_picks.clear();
    state.pending_pick_normals.clear();
    // Picks and frame are dropped so that the next opening does not start with a half-picked
    // frame, while purpose, axis mode and work-offset choices are left as they are.
    state.new_branch_frame.reset();
    state.wcs_pick_armed = false;
}
