/*
 * Turns the run history into a sorted table of process statistics. Each run is matched and
 * evaluated afresh, and its deviations are gathered by text key into one series per
 * characteristic. Once all runs are read, each series is reduced to one row, and the rows are
 * sorted last.
 */
#include "results/spc_stats.h"

#include "app/app_state.h"
#include "results/feature_evaluation.h"
#include "results/feature_tolerance.h"
#include "results/result_matching.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The band is used only when the key is new; for a known key it is ignored, so the first sample's
// limits hold for the whole series.
void add_spc_sample(SpcAccumulator& accumulator, std::string_view key, SpcBand band, float value) {
    for (SpcSeries& series : accumulator) {
        if (series.key == key) {
            series.samples.push_back(value);
            return;
        }
    }
    accumulator.push_back({std::string(key), band, {value}});
}

SpcStats spc_stats_of(const SpcSeries& series) {
    SpcStats stats;
    stats.key = series.key;
    stats.n = series.samples.size();
    if (series.samples.empty()) return stats;
    double sum = 0.0;
    for (const float x : series.samples) sum += x;
    const double mean = sum / double(series.samples.size());
    stats.mean = float(mean);
    if (series.samples.size() < 2) return stats;
    double squares = 0.0;
    for (const float x : series.samples) squares += (x - mean) * (x - mean);
    const double sigma = std::sqrt(squares / double(series.samples.size() - 1));
    stats.sigma = float(sigma);
    // With a band of ±0.1, mean 0.02 and sigma 0.02, Cp is 0.2 / 0.12 = 1.67 and Cpk is 0.08 /
    // 0.06 = 1.33. A mean outside the band makes Cpk negative.
    if (stats.n >= spc_min_samples_for_capability && sigma > 1e-9) {
        const double lower = std::min(series.band.lower, series.band.upper);
        const double upper = std::max(series.band.lower, series.band.upper);
        stats.cp = float((upper - lower) / (6.0 * sigma));
        stats.cpk = float(std::min(upper - mean, mean - lower) / (3.0 * sigma));
    }
    return stats;
}

std::vector<SpcStats> compute_spc_stats(const AppStateRes& state) {
    const GeneralBand general = general_band(state);
    const SpcBand point_band{-general.tolerance, general.tolerance};
    SpcAccumulator accumulator;
    for (const MeasurementRun& run : state.run_history) {
        for (const MatchedPoint& m : match_results(state, run)) {
            if (m.deviation) add_spc_sample(accumulator, fmt::format("Nokta {}", m.plan_number), point_band, *m.deviation);
        }
        for (const FeatureResult& row : evaluate_features(state, run)) {
            if (!row.nominal || !row.measured) continue;
            const FeatureBand band = feature_band(state.feature_tols, row, general);
            // Rows that share name and kind fall into the same series, even within one run.
            add_spc_sample(accumulator, fmt::format("{} ({})", row.name, row.kind), {band.lower, band.upper},
                           *row.measured - *row.nominal);
        }
    }
    std::vector<SpcStats> rows;
    rows.reserve(accumulator.size());
    for (const SpcSeries& series : accumulator) rows.push_back(spc_stats_of(series));
    std::stable_sort(rows.begin(), rows.end(), [](const SpcStats& a, const SpcStats& b) {
        // A missing Cpk counts as the largest float, which puts it behind the computed ones.
        const float none = std::numeric_limits<float>::max();
        return a.cpk.value_or(none) < b.cpk.value_or(none);
    });
    return rows;
}
