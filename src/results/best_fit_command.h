// The best fit the mode buttons of the results window run on the current results.
#pragma once
#include "results/best_fit.h"
#include "results/result_matching.h"

#include <vector>

struct AppStateRes;

// The matched points that have a deviation (framed points not turned back and points without a
// normal drop out), in order; a plan point measured twice gives two fit points.
[[nodiscard]] std::vector<FitPoint> fit_points_of(const std::vector<MatchedPoint>& matched);

// Fits the current results in the mode. On success the fit replaces `best_fit`, the mode becomes
// `best_fit_mode`, the deviations are shown after the fit and the point statuses are rebuilt; on
// failure the reason is logged as a warning and nothing else changes. True when a fit was stored.
bool run_best_fit(AppStateRes& state, BestFitMode mode);
