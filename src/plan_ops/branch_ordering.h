// Reordering the measuring points of one branch: along the shortest path from its first point, or
// in zigzag rows across X or Y. The points of one hole ring move as one block, the branch's points
// keep the slots they hold in the plan's point list, and the branch's Measure operations follow the
// new order. A reorder that changes something is one undo step.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct AppStateRes;

enum class PointOrder : std::uint8_t { Nearest, ZigzagX, ZigzagY };

struct PointOrderChoice {
    PointOrder order = PointOrder::Nearest;
    std::string_view key;           // "nearest", "zigzag_x", "zigzag_y"
    std::string_view label;         // the button
    std::string_view hover;
    std::string_view message_name;  // in the success message
};
// The three strategies in button order.
[[nodiscard]] const std::array<PointOrderChoice, 3>& point_order_choices();
[[nodiscard]] std::optional<PointOrder> point_order_of_key(std::string_view key);

// Reorders the branch's points and logs how many changed place; false (no step, no message) when
// the branch has fewer than two points or the order is already the strategy's.
bool order_branch_points(AppStateRes& state, std::uint64_t branch_id, PointOrder order);
