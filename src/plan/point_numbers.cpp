/*
 * Numbers points by their place in the measuring plan and turns those numbers into display text.
 * The overloads that take a state build the plan and the whole map again on each call, so code
 * that labels many points should build the map once and pass it in.
 */
#include "plan/point_numbers.h"

#include "app/app_state.h"
#include "plan/plan_order.h"

#include <fmt/format.h>

PointNumbers plan_point_numbers(const MeasuringPlan& plan) {
    PointNumbers numbers;
    // try_emplace leaves an existing entry alone, so a point measured at places 2 and 5 keeps
    // number 2.
    for (std::size_t i = 0; i < plan.points.size(); ++i) numbers.try_emplace(plan.points[i].id, i + 1);
    return numbers;
}

PointNumbers plan_point_numbers(const AppStateRes& state) { return plan_point_numbers(build_plan_points(state)); }

std::optional<std::uint64_t> plan_point_number(const AppStateRes& state, std::uint64_t point_id) {
    const PointNumbers numbers = plan_point_numbers(state);
    const auto found = numbers.find(point_id);
    if (found == numbers.end()) return std::nullopt;
    return found->second;
}

std::string point_number_label(const PointNumbers& numbers, std::uint64_t point_id) {
    const auto found = numbers.find(point_id);
    return found == numbers.end() ? std::string("—") : fmt::format("{}", found->second);
}

std::string point_number_text(const PointNumbers& numbers, std::uint64_t point_id) {
    return "Nokta " + point_number_label(numbers, point_id);
}

std::string point_number_text(const AppStateRes& state, std::uint64_t point_id) {
    return point_number_text(plan_point_numbers(state), point_id);
}

std::string plan_number_text(const PointNumbers& numbers, std::uint64_t point_id) {
    return point_number_label(numbers, point_id);
}
