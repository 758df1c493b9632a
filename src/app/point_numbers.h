// The one number a point goes by wherever the user sees it: its place in the measuring plan,
// counted from 1, which is also the number the NC program's comments and the machine's report give it.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

struct AppStateRes;

// Plan number by point id: the first place of each point in the state's measuring plan, from 1.
// A point the plan does not measure (left out of the operations) has none.
[[nodiscard]] std::unordered_map<std::uint64_t, std::uint64_t> plan_point_numbers(const AppStateRes& state);
// "3"; "—" for a point without a plan number: the number alone, for texts that say "nokta {}".
[[nodiscard]] std::string plan_number_text(const std::unordered_map<std::uint64_t, std::uint64_t>& numbers,
                                           std::uint64_t point_id);
// "Nokta 3"; "Nokta —" for a point without a plan number. Turkish source text.
[[nodiscard]] std::string point_number_text(const std::unordered_map<std::uint64_t, std::uint64_t>& numbers,
                                            std::uint64_t point_id);
