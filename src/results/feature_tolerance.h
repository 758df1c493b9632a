// Tolerances of feature rows: the per-feature overrides stored with the project (FeatureTol, keyed
// by the row's untranslated kind and its name), the status of a row in its band and form limit, and
// the edits the feature table makes to the overrides (each an undo step).
#pragma once
#include "project/measurement_runs.h"
#include "results/feature_evaluation.h"
#include "results/result_status.h"

#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// "{kind}|{name}", e.g. "Delik çapı|D1": the kind stays Turkish, so overrides survive a change of
// the interface language.
[[nodiscard]] std::string feature_tol_key(const FeatureResult& row);

// The limits a row is judged by: deviations (measured − nominal) in mm, and the form limit.
struct FeatureBand {
    float lower = -default_result_tolerance;
    float upper = default_result_tolerance;
    std::optional<float> form_limit;  // absent: form is not judged
    bool has_override = false;        // taken from a FeatureTol
    bool operator==(const FeatureBand&) const = default;
};

// From the first FeatureTol whose key equals the row's key byte for byte, else ±t without a form
// limit.
[[nodiscard]] FeatureBand feature_band(const std::vector<FeatureTol>& tolerances, const FeatureResult& row,
                                       GeneralBand general);

// The more severe of the size status (unknown without nominal and measured; fail outside the band
// by more than 1e-6; warning beyond w of the half band around its middle) and the form status
// (unknown without a form value or limit; fail above the limit; warning above w of it); the size
// status on a tie. A value that is not a number fails.
[[nodiscard]] ResultStatus feature_status(const FeatureResult& row, const FeatureBand& band, float warn_fraction);
[[nodiscard]] ResultStatus feature_status(const AppStateRes& state, const FeatureResult& row);

// One edit of a row's limits made by the feature table in a frame.
struct FeatureTolEdit {
    std::string key;
    float lower = 0.0f;
    float upper = 0.0f;
    bool has_form_limit = false;  // the form limit is greater than 0
    float form_limit = 0.0f;
    // A later frame of the same drag as an edit already applied: its undo snapshot covers this one,
    // so a drag is one undo step, not one per frame.
    bool continues_drag = false;
    bool operator==(const FeatureTolEdit&) const = default;
};

// The edit of the "genel" button: back to ±t without a form limit, which removes the override.
[[nodiscard]] FeatureTolEdit general_band_edit(const std::string& key, GeneralBand general);

// Applies the edits in order: limits sorted, earlier overrides of the key removed, a new one
// appended unless the row is back on the general band without a form limit. Takes an undo snapshot
// before the first change (not for edits that continue a drag). True when `feature_tols` changed.
bool apply_feature_tol_edits(AppStateRes& state, const std::vector<FeatureTolEdit>& edits);
