// Machine files of CAM systems in JSON (extension mch): names, the kinematic chain as a tree of
// parts, the controller section, magazine data and the post-processor's path become one new
// machine with the import's warnings. Pure: reads no file, logs nothing.
#pragma once
#include "basics/result.h"
#include "library/control_detection.h"
#include "machine/machine.h"

#include <string>
#include <string_view>
#include <vector>

// Nesting levels of "parts" taken from a kinematic tree; a deeper tree is refused.
inline constexpr std::size_t max_cam_part_depth = 32;

// The machine with its warnings and corrections, or "JSON okunamadı: {}" for text that is not
// JSON, "kinematik ağacı çok derin (en çok 32 seviye)" for a tree nested deeper than
// `max_cam_part_depth`, and "sayı aralık dışında: {where} = {value}" for a number beyond the f32
// range (or the u32 range of the magazine size). Missing or mistyped data take their defaults.
// Rotary axes keep the direction as written (an axis about (0, 0, -1) turns the other way than
// one about (0, 0, 1)); limits given in the wrong order are swapped and named in a correction. Of
// several controllers the one whose key sorts first is read; a correction names it and the others.
[[nodiscard]] Result<CamMachineImport> import_cam_machine(std::string_view text);

// The kinematics key of a list of rotary axes: none "3axis", one "4axis_a"; with two or more, two
// head axes "5axis_hh", one head and one table axis "5axis_ht", two table axes "5axis_tt", else "".
// An `attach` other than exactly "head" or "table" counts as neither.
[[nodiscard]] std::string kinematics_from_axes(const std::vector<RotaryAxis>& axes);

// "İçe aktarılan makine", or vendor and model joined by a blank, or the description.
[[nodiscard]] std::string imported_machine_name(std::string_view vendor, std::string_view model,
                                                std::string_view description);

// A min/max pair in ascending order; when it had to be swapped, the correction naming the axis is
// appended to `corrections`.
void order_limits(float& min, float& max, std::string_view axis_name, std::vector<std::string>& corrections);
