// Checks after writing: what will not work on the machine as the user expects although a program
// could be written — touches on slanted surfaces, commands of another control in the templates,
// points in the air, rings that cannot lie on the part, a stylus-radius correction that could not be
// written, machine limits, TCP without rotary words, an unknown CYCLE800 axis order and NC variable
// ranges that collide with the control's own, a header whose own approach runs into the part and a
// work-offset zero the program does not use. Warnings only; they never refuse a program.
#pragma once
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AppStateRes;

// The warning texts for the state and the program text (the setup sheet passes an empty one), in the
// checks' fixed order; empty when nothing was found.
[[nodiscard]] std::vector<std::string> check_generated_program(const AppStateRes& state, std::string_view code);

// --- Model tests, also used where points and rings are created
// True when a triangle of the model lies within `distance` of `position`, and without a model.
[[nodiscard]] bool point_near_model_surface(const AppStateRes& state, Vec3 position, float distance);
// The refusal text of a ring of `radius` whose points (position, normal; only positions are read)
// cannot lie on the part: wider than the part, or a point beyond its box grown by 5 % (at least
// 1 mm). None without a model or when the ring fits.
[[nodiscard]] std::optional<std::string> check_ring_fits_part(const AppStateRes& state, float radius,
                                                              std::span<const std::pair<Vec3, Vec3>> ring);

// --- Program text
// The largest Q parameter number in the text: an upper-case "Q" that starts a word, followed by
// decimal digits that fit 64 bits. None when there is no such word.
[[nodiscard]] std::optional<std::uint64_t> max_q_parameter(std::string_view code);
