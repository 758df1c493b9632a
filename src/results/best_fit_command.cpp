/*
 * Turns the matched results into fit points, runs the fit and stores either the new fit or a
 * logged warning.
 */
#include "results/best_fit_command.h"

#include "app/app_state.h"
#include "app/message_log.h"

namespace {

Double3 widen(Vec3 v) { return {double(v.x), double(v.y), double(v.z)}; }

}  // namespace

std::vector<FitPoint> fit_points_of(const std::vector<MatchedPoint>& matched) {
    std::vector<FitPoint> points;
    for (const MatchedPoint& m : matched) {
        if (m.deviation) points.push_back({widen(m.nominal), widen(m.measured), widen(m.normal)});
    }
    return points;
}

bool run_best_fit(AppStateRes& state, BestFitMode mode) {
    const std::vector<FitPoint> points =
        state.current_results ? fit_points_of(match_results(state, *state.current_results)) : std::vector<FitPoint>{};
    Result<BestFitResult> fit = compute_best_fit(points, mode);
    if (!fit) {
        log_message(state, fit.error(), LogLevel::Warning);
        return false;
    }
    state.best_fit = std::move(*fit);
    state.best_fit_mode = mode;
    state.show_fit_deviations = true;
    // Called last, once the fit and its display flag are in the state.
    point_status_map(state);
    return true;
}
