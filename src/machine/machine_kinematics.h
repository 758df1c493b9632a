// Machines made from a control, a kinematics and the choice of tilting axis, and the rotary axes each
// kinematics starts with. Pure: every call builds a new value.
#pragma once
#include "machine/machine.h"

#include <string_view>
#include <vector>

// `rotary_variant` chooses the tilting axis of the five-axis kinematics: exactly two letters "BC" in
// any case give B about (0, 1, 0); every other text gives A about (1, 0, 0).
[[nodiscard]] bool is_bc_variant(std::string_view rotary_variant);

// A positive axis with pivot (0, 0, 0).
[[nodiscard]] RotaryAxis make_rotary_axis(std::string_view letter, Vec3 direction, std::string_view attach,
                                          float min_deg, float max_deg);

// "4axis_a": A on the table; "5axis_hh": C then the tilting axis, both in the head (±110);
// "5axis_ht": the tilting axis in the head (±105) then C on the table; "5axis_tt": the tilting axis
// (±120) then C, both on the table; C and A of "4axis_a" run ±360. Empty for "3axis" and unknown keys.
[[nodiscard]] std::vector<RotaryAxis> default_rotary_axes(std::string_view kinematics_key,
                                                          std::string_view rotary_variant);

// `machine_for_control` with the kinematics key, its default axes and its display name as the type.
[[nodiscard]] Machine machine_from_template(std::string_view control_key, std::string_view kinematics_key,
                                            std::string_view rotary_variant);

// A sample machine: named "{name} (örnek)", `example` set, id left 0.
[[nodiscard]] Machine sample_machine(std::string_view name, std::string_view manufacturer,
                                     std::string_view control_model, std::string_view control_key,
                                     std::string_view kinematics_key, std::string_view rotary_variant);
