// The confirmation before generating code again while points of the plan collide on their path:
// centred over the viewport, framed in red, with "Yine de üret" and "Vazgeç". It blocks nothing else.
#pragma once
#include <cstdint>
#include <span>
#include <string>

struct AppStateRes;
struct ViewportRect;

// Drawn by the frame pass while collision_confirm_open is set, centred in `free_area`.
void draw_collision_confirm(AppStateRes& state, const ViewportRect& free_area);
// The content, given this frame's copy of the colliding points.
void collision_warning_modal(std::span<const std::uint64_t> point_ids, AppStateRes& state);
// "#3, #7, #12": the ids in the order given.
[[nodiscard]] std::string colliding_points_text(std::span<const std::uint64_t> point_ids);
