// The one number a point goes by wherever the user sees it: its place in the measuring plan,
// counted from 1, which is also the number the NC program's comments and the machine's report give it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

struct AppStateRes;
struct MeasuringPlan;

using PointNumbers = std::unordered_map<std::uint64_t, std::uint64_t>;

// Plan number by point id: the first place of each point in the measuring plan, from 1. A point the
// plan does not measure (left out of the operations) has none.
[[nodiscard]] PointNumbers plan_point_numbers(const MeasuringPlan& plan);
// The same for the state's measuring plan.
[[nodiscard]] PointNumbers plan_point_numbers(const AppStateRes& state);
// The plan number of one point of the state; nothing when the plan does not measure it.
[[nodiscard]] std::optional<std::uint64_t> plan_point_number(const AppStateRes& state, std::uint64_t point_id);
// "3"; "—" for a point without a plan number.
[[nodiscard]] std::string point_number_label(const PointNumbers& numbers, std::uint64_t point_id);
// The same as point_number_label.
[[nodiscard]] std::string plan_number_text(const PointNumbers& numbers, std::uint64_t point_id);
// "Nokta 3"; "Nokta —" for a point without a plan number. Turkish source text.
[[nodiscard]] std::string point_number_text(const PointNumbers& numbers, std::uint64_t point_id);
// The same for one point of the state.
[[nodiscard]] std::string point_number_text(const AppStateRes& state, std::uint64_t point_id);
