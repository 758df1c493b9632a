/*
 * Tells the user-chosen work-offset methods from the derived ones and checks whether a measurement
 * can give them. chosen_method_refusal applies that check to a feature meant for a branch and
 * words the refusal.
 */
#include "plan/wcs_method_choice.h"

#include "app/app_state.h"
#include "plan/plan_lookup.h"
#include "plan/wcs_branch_rules.h"

#include <fmt/format.h>

#include <algorithm>

bool is_chosen_wcs_method(std::string_view method) {
    return std::find(chosen_wcs_methods.begin(), chosen_wcs_methods.end(), method) != chosen_wcs_methods.end();
}

bool wcs_method_accepts(std::string_view method, const WcsBranchDerivation& measured) {
    if (method == measured.method) return true;
    // The axis matters as well as the method: a single touch along X is also "point" but gives no
    // Z face.
    if (method == "surface_z") return measured.method == "point" && measured.axes == "Z";
    if (method == "obstructed") return measured.method == "hole" || measured.method == "width_in";
    return false;
}

std::optional<std::string> chosen_method_refusal(const AppStateRes& state, std::uint64_t branch_id,
                                                 std::string_view feature_method) {
    const PointGroup* branch = first_branch(state.groups, branch_id);
    if (!branch || branch->purpose != "wcs" || !is_chosen_wcs_method(branch->wcs_method)) return std::nullopt;
    // The axes are left empty, so "surface_z" cannot accept a "point" here; "obstructed" takes
    // "hole" or "width_in" but refuses "boss".
    if (wcs_method_accepts(branch->wcs_method, {std::string(feature_method), ""})) return std::nullopt;
    return fmt::format("'{}' dalının WCS yöntemi seçildi ({}): bu ölçümden yazılamaz — yönteme uyan ölçümü ekleyin.",
                       branch->name, wcs_method_label(branch->wcs_method));
}
