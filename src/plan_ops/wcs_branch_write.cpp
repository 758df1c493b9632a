/*
 * Compares the axes a work-offset branch asks for with the axes its points probe, and applies the
 * user's choice of register and axes. The read side builds a plain value from a const state and
 * then turns it into one line of text. Both setters look the branch up first and return early when
 * nothing would change, so that an undo step is pushed only for a real edit.
 */
#include "plan_ops/wcs_branch_write.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "codegen/wcs_section.h"
#include "nc_lang/nc_words.h"
#include "plan/derived_data.h"
#include "plan/plan_lookup.h"
#include "plan/wcs_branch_rules.h"
#include "plan_ops/branch_wizard.h"

#include <fmt/format.h>

namespace {

PointGroup* wcs_branch(AppStateRes& state, std::uint64_t branch_id) {
    PointGroup* branch = first_branch(state.groups, branch_id);
    return branch != nullptr && branch->purpose == "wcs" ? branch : nullptr;
}

// Keeps X, Y and Z once each and in that order, dropping everything else: "ZXZ" gives "XZ", and
// lower-case "xy" gives an empty text.
std::string ordered_axes(std::string_view letters) {
    std::string axes;
    for (char axis : {'X', 'Y', 'Z'}) {
        if (letters.find(axis) != std::string_view::npos) axes += axis;
    }
    return axes;
}

} // namespace

WcsBranchWrite wcs_branch_write(const AppStateRes& state, const PointGroup& branch) {
    WcsBranchWrite write;
    write.register_label = wcs_register_label(active_control(state), branch.wcs_register);
    write.axes = ordered_axes(branch.wcs_axes);
    write.axes_auto = branch.wcs_axes_auto;
    std::vector<std::size_t> touches;
    for (std::size_t n = 0; n < state.points.size(); ++n) {
        if (state.points[n].branch_id == branch.id) touches.push_back(n);
    }
    write.measured_axes = measured_axes(state.points, touches);
    // Asking for "XYZ" while the touches probe only along X and Y leaves "XY" here.
    for (char axis : write.axes) {
        if (write.measured_axes.find(axis) != std::string::npos) write.written_axes += axis;
    }
    return write;
}

std::string wcs_branch_write_text(const WcsBranchWrite& write) {
    std::string axes;
    for (char axis : write.written_axes) axes += axes.empty() ? std::string(1, axis) : fmt::format(" {}", axis);
    return fmt::format("{} ← {}", write.register_label, axes.empty() ? "—" : axes);
}

void set_branch_wcs_register(AppStateRes& state, std::uint64_t branch_id, std::string_view wcs_register) {
    const PointGroup* branch = wcs_branch(state, branch_id);
    if (branch == nullptr || branch->wcs_register == wcs_register) return;
    push_undo(state);
    // Looked up afresh, so the write does not rely on a pointer taken before push_undo.
    wcs_branch(state, branch_id)->wcs_register = std::string(wcs_register);
}

void set_branch_wcs_axes(AppStateRes& state, std::uint64_t branch_id, std::optional<std::string_view> axes) {
    const PointGroup* branch = wcs_branch(state, branch_id);
    if (branch == nullptr) return;
    const bool to_auto = !axes.has_value();
    // Going back to automatic starts from the axes the branch has now; the refresh at the end
    // works on those.
    const std::string chosen = axes ? ordered_axes(*axes) : branch->wcs_axes;
    // An explicit choice without X, Y or Z is ignored, so it cannot empty the branch's axes.
    if (!to_auto && chosen.empty()) return;
    if (branch->wcs_axes_auto == to_auto && branch->wcs_axes == chosen) return;
    push_undo(state);
    PointGroup& edited = *wcs_branch(state, branch_id);
    edited.wcs_axes_auto = to_auto;
    edited.wcs_axes = chosen;
    if (to_auto) refresh_wcs_branches(state, check_wcs_branch);
}
