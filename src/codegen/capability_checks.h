// What the active machine can physically do against what the plan asks of it: tilted tool
// orientations against the rotary axes and their travel, the park and measuring positions against
// the linear travel, the probe tool against the magazine, the stylus against the longest tool and
// the rapid feed against the machine's. Only warnings: a limit the machine does not state (0 or
// absent) switches its test off.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// The machine axis a rotary axis turns about: 0 X (an A axis), 1 Y (B), 2 Z (C). Taken from the
// largest component of its direction (X before Y before Z on ties); for an axis without direction
// from its name ("A", "B", "C", blanks and case ignored); none otherwise.
[[nodiscard]] std::optional<std::uint8_t> rotary_axis_index(const RotaryAxis& axis);

// The warning texts of the capability checks in their fixed order: one per tilted branch or feature
// whose tool orientation the rotary axes cannot reach (judged at its first point), one per park or
// measuring position outside the travel, then tool number, stylus length and rapid feed. Empty when
// all is well.
[[nodiscard]] std::vector<std::string> check_machine_limits(const AppStateRes& state, const Machine& machine);

// The first point whose tilted plane the machine's rotary axes cannot reach (past their travel, or a
// direction they cannot turn to), that of a 5-axis branch or of a tilted hole's ring in any branch:
// the blocking text naming the branch, the point by its plan number and the axis; generation refuses
// it rather than write a plane the machine would reject or reach only from the part's other side.
[[nodiscard]] std::optional<std::string> unreachable_tilt_problem(const AppStateRes& state, const Machine& machine);

// The first ring point in a hole that gets no tilted plane of its own, whose hole axis lies so far
// off the vertical tool axis that the stylus, fed straight down, cannot reach the ring: climbing
// from the ring to the mouth, the shank would drift off the hole's axis by more than half the ball
// radius (a cross hole in a shaft, a hole drilled at an angle). The stylus would be fed sideways into
// the wall. The blocking text names the branch and the point and says to measure the hole in a
// 5-axis branch.
[[nodiscard]] std::optional<std::string> three_axis_ring_problem(const AppStateRes& state);

// The rule behind it, for one hole (the ring window asks it before confirmation): the hole axis'
// tilt from Z in degrees when a stylus of ball radius `ball_radius` fed straight down cannot reach a
// ring `depth` below the mouth, nothing when it can.
[[nodiscard]] std::optional<float> vertical_stylus_misses_ring(Vec3 hole_axis, float depth, float ball_radius);
// "Halka oluşturulamaz: …" with the tilt: the ring window's text for such a hole in a 3-axis branch.
[[nodiscard]] std::string three_axis_ring_window_text(float tilt_deg);
