/*
 * Checks the figures per characteristic: count, mean, spread σ, and the capabilities Cp and Cpk,
 * which need at least 20 samples and a spread above zero. The first tests feed one series straight
 * into spc_stats_of. The last goes through the run history, where samples are gathered by key
 * before the figures are computed and sorted, and then checks the gathering alone.
 */
#include "results/spc_stats.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SpcSeries series_of(std::vector<float> samples, SpcBand band = {}) { return {"k", band, std::move(samples)}; }

}  // namespace

TEST(SpcStats, IdenticalSamplesHaveNoSpreadAndNoCapability) {
    // Values like 0.1 have no exact binary form, so a naive sum could leave a tiny σ and with it a
    // huge Cp. Twenty samples would be enough for a capability, so its absence comes from the zero
    // spread.
    for (const float value : {0.5f, 0.1f, -0.0137f}) {
        SCOPED_TRACE(value);
        const SpcStats stats = spc_stats_of(series_of(std::vector<float>(20, value)));
        EXPECT_EQ(stats.n, 20u);
        EXPECT_EQ(stats.mean, value);
        EXPECT_EQ(stats.sigma, 0.0f);
        EXPECT_FALSE(stats.cp);
        EXPECT_FALSE(stats.cpk);
    }
    EXPECT_EQ(spc_stats_of(series_of({0.2f})), (SpcStats{"k", 1, 0.2f, 0.0f, std::nullopt, std::nullopt}));
}

TEST(SpcStats, CapabilityAgainstTheCharacteristicsOwnBand) {
    // Ten samples of 0.015 and ten of −0.005: mean 0.005, σ = √(20 · 0.01² / 19).
    std::vector<float> samples;
    for (int i = 0; i < 10; ++i) samples.insert(samples.end(), {0.015f, -0.005f});
    const double sigma = std::sqrt(20.0 * 1e-4 / 19.0);

    SpcStats stats = spc_stats_of(series_of(samples));
    EXPECT_NEAR(stats.mean, 0.005f, 1e-8f);
    EXPECT_NEAR(stats.sigma, sigma, 1e-8);
    // The default band is 0.1 wide, ±0.05. The mean 0.005 is 0.045 from the upper limit, which is
    // the nearer one.
    EXPECT_NEAR(*stats.cp, 0.1 / (6 * sigma), 1e-5);
    EXPECT_NEAR(*stats.cpk, 0.045 / (3 * sigma), 1e-5);

    // A band of −0.01 … +0.03 (an override): Cp from its width, Cpk from its nearer limit.
    stats = spc_stats_of(series_of(samples, {-0.01f, 0.03f}));
    EXPECT_NEAR(*stats.cp, 0.04 / (6 * sigma), 1e-5);
    // The lower limit is now nearer: 0.005 + 0.01 = 0.015 against 0.03 - 0.005 = 0.025.
    EXPECT_NEAR(*stats.cpk, 0.015 / (3 * sigma), 1e-5);

    samples.pop_back();
    EXPECT_FALSE(spc_stats_of(series_of(samples)).cp);  // 19 samples: mean and σ only
}

TEST(SpcStats, AccumulatesTheHistoryAndSortsByCpk) {
    AppStateRes state;
    // Ids 31…33 are points 1…3 of the plan: the rows are named by the numbers.
    state.points = {plan_fixtures::point(31, {0, 0, 0}), plan_fixtures::point(32, {5, 0, 0}), plan_fixtures::point(33, {9, 0, 0})};
    for (int run_index = 0; run_index < 21; ++run_index) {
        MeasurementRun run;
        run.source = std::to_string(run_index);
        const float wobble = (run_index % 2 ? 1.0f : -1.0f) * 0.01f;
        run.points.push_back({3, 9, 0, 0.004f + wobble, std::nullopt, std::nullopt});   // centred: high Cpk
        run.points.push_back({2, 5, 0, 0.03f + wobble, std::nullopt, std::nullopt});    // off centre: low Cpk
        if (run_index < 5) run.points.push_back({1, 0, 0, 0.01f, std::nullopt, std::nullopt});
        state.run_history.push_back(run);
    }
    const std::vector<SpcStats> rows = compute_spc_stats(state);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, "Nokta 2");
    EXPECT_EQ(rows[1].key, "Nokta 3");
    // Both points have the same spread, so the order comes from the mean alone: about 0.02 is left
    // to the limit for point 2 and about 0.046 for point 3.
    EXPECT_LT(*rows[0].cpk, *rows[1].cpk);
    EXPECT_EQ(rows[2].key, "Nokta 1");  // five samples: no Cpk, after the others
    EXPECT_EQ(rows[2].n, 5u);
    EXPECT_FALSE(rows[2].cpk);

    SpcAccumulator accumulator;
    add_spc_sample(accumulator, "b", {}, 1);
    add_spc_sample(accumulator, "a", {-1, 1}, 2);
    // A key keeps the band of its first sample and its place in the list; this later band is
    // ignored and just the value is added.
    add_spc_sample(accumulator, "b", {-9, 9}, 3);
    EXPECT_EQ(accumulator, (SpcAccumulator{{"b", {}, {1, 3}}, {"a", {-1, 1}, {2}}}));
}
