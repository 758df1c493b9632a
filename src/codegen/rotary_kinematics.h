// Where a machine's rotary axes must stand so that the tool points along a given tool axis of the
// workpiece: the inverse of the machine's rotary kinematics, for the rotary words of TCP touches.
//
// The kinematic model, read from the machine's `axes`:
// - each axis turns about its `axis` direction (at the home position); a `sign` of "negative" means
//   the programmed position turns the other way;
// - "head" axes turn the tool, "table" axes turn the workpiece; within each group the list runs from
//   the machine frame outwards, so an axis carries the ones listed after it (C then A in a
//   head-head fork; A then C on a trunnion table);
// - at home every axis stands at 0 and the tool points along +Z, from its tip to the spindle.
// So the tool axis t of the workpiece is Tᵀ·H·(0, 0, 1), with H the head axes' rotations and T the
// table axes' rotations multiplied in list order. Without a machine the axes are a head A about X
// carrying a head B about Y, whose positions are the program's angle pair (A, B).
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "machine/machine.h"

#include <string>
#include <vector>

struct RotaryPosition {
    std::string name;            // the axis name, trimmed
    double position_deg = 0.0;   // the programmed position
    bool operator==(const RotaryPosition&) const = default;
};

// The positions of the machine's one or two rotary axes, in list order, that turn the tool onto
// `tool_axis` (any length). Of the solutions inside every axis's travel (`min` = `max` = 0: any),
// the one with the least total turn from home; a turning axis whose position does not matter (tool
// along it) stays at 0. Fails with a Turkish text when the tool axis has no direction, the machine
// has no rotary axis or more than two, an axis lacks a name, a direction or a "head"/"table"
// attachment, the two axes are parallel, or no position reaches the tool axis within the travel.
[[nodiscard]] Result<std::vector<RotaryPosition>> rotary_positions_for_tool_axis(const Machine* machine,
                                                                                 Vec3 tool_axis);
