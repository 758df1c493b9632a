// The confirmation before generating code again while points of the plan collide on their path:
// centred over the viewport, framed in red, with "Yine de üret" and "Vazgeç". It blocks nothing else.
#pragma once
#include "plan/point_numbers.h"

#include <cstdint>
#include <span>
#include <string>

struct AppStateRes;
struct ViewportRect;

// Drawn by the frame pass while collision_confirm_open is set, centred in `free_area`.
void draw_collision_confirm(AppStateRes& state, const ViewportRect& free_area);
// The content, given this frame's copy of the colliding points.
void collision_warning_modal(std::span<const std::uint64_t> point_ids, AppStateRes& state);
// "#3, #7, #12": the points of the ids by their numbers in the plan, in the order given ("#—" for a
// point the plan does not measure).
[[nodiscard]] std::string colliding_points_text(std::span<const std::uint64_t> point_ids, const PointNumbers& numbers);
// "#3, #7, #12": the numbers given, in their order.
[[nodiscard]] std::string colliding_points_text(std::span<const std::uint64_t> numbers);
