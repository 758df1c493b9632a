/*
 * Checks the command that fits a measured run to the plan and stores the outcome in the
 * application state. A helper plans eight points on a block and measures each of them displaced by
 * the same vector, so the fit has to return that vector. The first test follows a successful fit
 * into the stored result, mode, display flag and point statuses. The second makes one good fit and
 * then two failing ones, and expects the stored fit to survive both.
 */
#include "results/best_fit_command.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Points on the top face and on two side faces of a block, measured after a pure shift.
AppStateRes shifted_block(Vec3 shift) {
    AppStateRes state;
    MeasurementRun run;
    const auto add = [&](Vec3 pos, Vec3 normal) {
        state.points.push_back(plan_fixtures::point(50 + state.points.size(), pos, normal));
        // The run numbers points by the plan size after the push, so the first point has id 50 but
        // number 1.
        const Vec3 q = pos + shift;
        run.points.push_back({state.points.size(), q.x, q.y, q.z, std::nullopt, std::nullopt});
    };
    for (const Vec3 p : {Vec3{0, 0, 10}, Vec3{20, 0, 10}, Vec3{0, 15, 10}, Vec3{18, 14, 10}}) add(p, {0, 0, 1});
    for (const Vec3 p : {Vec3{25, 2, 5}, Vec3{25, 12, 4}}) add(p, {1, 0, 0});
    for (const Vec3 p : {Vec3{3, 20, 5}, Vec3{16, 20, 6}}) add(p, {0, 1, 0});
    state.current_results = run;
    return state;
}

}  // namespace

TEST(BestFitCommand, StoresTheFitAndShowsDeviationsAfterIt) {
    AppStateRes state = shifted_block({0.2f, -0.1f, 0.05f});
    ASSERT_TRUE(run_best_fit(state, BestFitMode::XyAndC));
    ASSERT_TRUE(state.best_fit);
    EXPECT_EQ(state.best_fit_mode, BestFitMode::XyAndC);
    EXPECT_TRUE(state.show_fit_deviations);
    EXPECT_TRUE(state.best_fit->undetermined.empty());
    EXPECT_NEAR(state.best_fit->translation.x, 0.2f, 1e-6f);
    EXPECT_NEAR(state.best_fit->translation.y, -0.1f, 1e-6f);
    EXPECT_NEAR(state.best_fit->translation.z, 0.05f, 1e-6f);
    EXPECT_NEAR(state.best_fit->angle_c, 0.0f, 1e-5f);
    // Before the fit every side point failed; after it all pass.
    ASSERT_EQ(state.result_status.size(), 8u);
    for (const auto& [id, status] : state.result_status) EXPECT_EQ(status, ResultStatus::Pass) << id;
    EXPECT_TRUE(state.log.empty());
}

TEST(BestFitCommand, AFailedFitKeepsThePreviousOne) {
    AppStateRes state = shifted_block({0.2f, -0.1f, 0.05f});
    ASSERT_TRUE(run_best_fit(state, BestFitMode::Translation));
    const BestFitResult previous = *state.best_fit;
    // The good fit has turned this flag on; clearing it here shows whether a failed run touches
    // it.
    state.show_fit_deviations = false;

    state.current_results->points.resize(2);
    EXPECT_FALSE(run_best_fit(state, BestFitMode::Full));
    EXPECT_EQ(state.log.back(), (LogEntry{"Best-fit için en az 3 ölçülmüş nokta gerekir (2).", LogLevel::Warning}));
    EXPECT_EQ(*state.best_fit, previous);
    EXPECT_EQ(state.best_fit_mode, BestFitMode::Translation);
    EXPECT_FALSE(state.show_fit_deviations);

    // Without a run the count in the message is 0, and the call still returns false.
    state.current_results.reset();
    EXPECT_FALSE(run_best_fit(state, BestFitMode::Full));
    EXPECT_EQ(state.log.back().text, "Best-fit için en az 3 ölçülmüş nokta gerekir (0).");
}
