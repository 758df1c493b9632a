/*
 * Turns a point id into the number shown to the user: the plan is built once into a map, and the
 * two text functions look ids up in that map without building the plan again.
 */
#include "app/point_numbers.h"

#include "app/app_state.h"
#include "app/plan_order.h"

#include <fmt/format.h>

std::unordered_map<std::uint64_t, std::uint64_t> plan_point_numbers(const AppStateRes& state) {
    std::unordered_map<std::uint64_t, std::uint64_t> numbers;
    const MeasuringPlan plan = build_plan_points(state);
    // try_emplace keeps the first place of a repeated id. Plan ids 7, 9, 7, 4 give 7→1, 9→2, 4→4:
    // the repeat adds no entry but still uses up place 3.
    for (std::size_t i = 0; i < plan.points.size(); ++i) numbers.try_emplace(plan.points[i].id, i + 1);
    return numbers;
}

std::string plan_number_text(const std::unordered_map<std::uint64_t, std::uint64_t>& numbers,
                             std::uint64_t point_id) {
    const auto found = numbers.find(point_id);
    return found == numbers.end() ? std::string("—") : std::to_string(found->second);
}

std::string point_number_text(const std::unordered_map<std::uint64_t, std::uint64_t>& numbers,
                              std::uint64_t point_id) {
    return fmt::format("Nokta {}", plan_number_text(numbers, point_id));
}
