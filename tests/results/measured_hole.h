// A measured hole for the results tests: D1 of Ø10 (centre at the origin, axis Z), touched by four
// ring points (ids 100…103, report numbers 1…4) that the run measures 0.01 mm out, so Ø10.02.
#pragma once
#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"

#include <cmath>
#include <numbers>

inline void add_measured_hole(AppStateRes& state, MeasurementRun& run) {
    CircleFeature hole;
    hole.name = "D1";
    hole.radius = 5.0f;
    hole.normal = {0, 0, 1};
    hole.is_inner = true;
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f;
        const Vec3 dir{std::cos(a), std::sin(a), 0.0f};
        const std::uint64_t id = 100 + static_cast<std::uint64_t>(i);
        state.points.push_back(plan_fixtures::point(id, 5.0f * dir, -1.0f * dir));
        hole.point_ids.push_back(id);
        const Vec3 m = 5.01f * dir;
        run.points.push_back({static_cast<std::uint64_t>(i + 1), m.x, m.y, m.z, std::nullopt, std::nullopt});
    }
    state.circles.push_back(hole);
}
