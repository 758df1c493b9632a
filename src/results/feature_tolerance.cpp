/*
 * Judges feature rows against their limits and edits the stored overrides. For a status, the row's
 * key selects an override or the general band, then size and form are judged apart and the more
 * severe result wins. For an edit, with_edit builds a new override list from the current one, and
 * the state is touched only if the two differ. The undo snapshot has to be taken before the new
 * list is stored, or undo would bring back the edited limits.
 */
#include "results/feature_tolerance.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan/plan_revision.h"

#include <algorithm>
#include <cmath>

namespace {

// Absorbs float rounding at a limit: 20.1f − 20.0f is about 0.1000004, which must not fail an
// upper limit of 0.1.
constexpr float slack = 1e-6f;

ResultStatus size_status(const FeatureResult& row, const FeatureBand& band, float warn_fraction) {
    if (!row.nominal || !row.measured) return ResultStatus::Unknown;
    const float deviation = *row.measured - *row.nominal;
    // The band may arrive with its limits swapped, so they are sorted before use.
    const float lo = std::min(band.lower, band.upper);
    const float hi = std::max(band.lower, band.upper);
    // Comparisons with NaN are false, so without the explicit test such a value would fall through
    // to Pass.
    if (std::isnan(deviation) || deviation < lo - slack || deviation > hi + slack) return ResultStatus::Fail;
    const float middle = (band.lower + band.upper) / 2.0f;
    // For a band of −0.1 to +0.3 and a fraction of 0.8 the middle is 0.1 and the warning starts
    // 0.16 away from it: a deviation of 0.27 warns, 0.25 passes.
    if (std::abs(deviation - middle) > (hi - lo) / 2.0f * warn_fraction + slack) return ResultStatus::Warning;
    return ResultStatus::Pass;
}

ResultStatus form_status(const FeatureResult& row, const FeatureBand& band, float warn_fraction) {
    if (!row.form || !band.form_limit) return ResultStatus::Unknown;
    const float value = row.form->value;
    const float limit = *band.form_limit;
    if (std::isnan(value) || value > limit + slack) return ResultStatus::Fail;
    // With a limit of 0.05 and a fraction of 0.8 the warning starts above 0.04.
    if (value > limit * warn_fraction) return ResultStatus::Warning;
    return ResultStatus::Pass;
}

std::vector<FeatureTol> with_edit(std::vector<FeatureTol> tolerances, const FeatureTolEdit& edit, GeneralBand general) {
    const float lower = std::min(edit.lower, edit.upper);
    const float upper = std::max(edit.lower, edit.upper);
    // A zero, negative or NaN form limit counts as no limit.
    const bool form = edit.has_form_limit && edit.form_limit > 0.0f;
    // Removing every entry of the key keeps at most one override per row after the edit.
    std::erase_if(tolerances, [&](const FeatureTol& t) { return t.key == edit.key; });
    // A row back on the general band stores nothing and so follows later changes of the general
    // tolerance. With a form limit the override stays, because the general band has none.
    const bool on_general_band =
        std::abs(lower + general.tolerance) < 1e-6f && std::abs(upper - general.tolerance) < 1e-6f && !form;
    if (!on_general_band) {
        tolerances.push_back({edit.key, lower, upper, form ? std::optional<float>(edit.form_limit) : std::nullopt});
    }
    return tolerances;
}

}  // namespace

std::string feature_tol_key(const FeatureResult& row) { return std::string(row.kind) + "|" + row.name; }

FeatureBand feature_band(const std::vector<FeatureTol>& tolerances, const FeatureResult& row, GeneralBand general) {
    const std::string key = feature_tol_key(row);
    for (const FeatureTol& t : tolerances) {
        if (t.key == key) return {t.lower, t.upper, t.form_max, true};
    }
    return {-general.tolerance, general.tolerance, std::nullopt, false};
}

ResultStatus feature_status(const FeatureResult& row, const FeatureBand& band, float warn_fraction) {
    return more_severe(size_status(row, band, warn_fraction), form_status(row, band, warn_fraction));
}

ResultStatus feature_status(const AppStateRes& state, const FeatureResult& row) {
    const GeneralBand general = general_band(state);
    return feature_status(row, feature_band(state.feature_tols, row, general), general.warn_fraction);
}

FeatureTolEdit general_band_edit(const std::string& key, GeneralBand general) {
    // The limits equal the general band, which with_edit recognises and answers by dropping the
    // override. The last false makes the edit start an undo step of its own.
    return {key, -general.tolerance, general.tolerance, false, 0.0f, false};
}

bool apply_feature_tol_edits(AppStateRes& state, const std::vector<FeatureTolEdit>& edits) {
    const GeneralBand general = general_band(state);
    bool changed = false;
    bool snapshot_taken = false;
    for (const FeatureTolEdit& edit : edits) {
        // Built from the current list, so edits earlier in the same batch are already included.
        std::vector<FeatureTol> next = with_edit(state.feature_tols, edit, general);
        if (next == state.feature_tols) continue;
        // One snapshot covers the whole batch, and edits that change nothing take none.
        if (!snapshot_taken && !edit.continues_drag) {
            push_undo(state);
            snapshot_taken = true;
        }
        note_plan_change(state);  // also each frame of a drag, which takes no step of its own
        state.feature_tols = std::move(next);
        changed = true;
    }
    return changed;
}
