// Statistics over the run history (consecutive parts of one program): per measured point and per
// feature characteristic the mean deviation, the sample standard deviation and, from 20 samples
// on, the process capability Cp and Cpk against that characteristic's own band. Computed in
// double precision, so identical samples give σ = 0 (and no Cp or Cpk) instead of rounding noise.
#pragma once
#include "results/result_status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

inline constexpr std::uint64_t spc_min_samples_for_capability = 20;

// One row of the statistics table.
struct SpcStats {
    std::string key;  // "Nokta {plan number}" or "{feature name} ({kind})"
    std::uint64_t n = 0;
    float mean = 0.0f;   // mm
    float sigma = 0.0f;  // sample standard deviation (divisor n − 1), 0 for one sample
    std::optional<float> cp;   // (U − L) / 6σ, with n ≥ 20 and σ > 1e-9
    std::optional<float> cpk;  // min(U − mean, mean − L) / 3σ, present exactly with cp
    bool operator==(const SpcStats&) const = default;
};

// The band a characteristic's samples are judged against: deviations in mm.
struct SpcBand {
    float lower = -default_result_tolerance;
    float upper = default_result_tolerance;
    bool operator==(const SpcBand&) const = default;
};

// The samples of one characteristic, in the order they came.
struct SpcSeries {
    std::string key;
    SpcBand band;
    std::vector<float> samples;
    bool operator==(const SpcSeries&) const = default;
};
// Characteristics in the order of their first sample.
using SpcAccumulator = std::vector<SpcSeries>;

// Appends the value to the series of the key (compared byte for byte), or starts a new series at
// the end; a new series takes the band given with its first sample.
void add_spc_sample(SpcAccumulator& accumulator, std::string_view key, SpcBand band, float value);

// The statistics of one series.
[[nodiscard]] SpcStats spc_stats_of(const SpcSeries& series);

// Every run of the history, oldest first: the raw deviation of each matched point against ±t, and
// measured − nominal of each feature row that has both against the row's band. Sorted by Cpk, lowest
// first (stable); rows without Cpk follow in their first-seen order.
[[nodiscard]] std::vector<SpcStats> compute_spc_stats(const AppStateRes& state);
