// The touch of one plan point in a Fanuc or Heidenhain program: the machine's `touch_block` template
// (approach, the control's probing move or cycle, the measured position into the measured-position
// variables, retract) filled with the point's geometry, the feeds and the machine's words.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_lines.h"
#include "codegen/touch_block.h"
#include "machine/machine.h"
#include "project/branches.h"

#include <cstdint>
#include <string_view>

// The variables the touch leaves the measured X, Y and Z in: Fanuc #(temp_var_start + 1..3),
// Heidenhain Q(var_base + 1..3), Siemens and no machine "_Xt", "_Yt", "_Zt".
[[nodiscard]] PointVars measured_position_vars(const Machine* machine);

// Appends the filled template for the point with the 1-based `number`. `touch` holds the target on
// the surface, the approach and the retreat position as the program writes them (in the tilted plane
// where one is open). The probing move is programmed `overtravel` beyond the target along the unit
// direction d from approach to target, which is returned for the stylus-radius correction. The
// template is filled in one pass, so a value (a probe command, a tool name) is never filled again.
// On Fanuc a template that takes the tool length off the measured Z also takes it off the trigger
// check; on Heidenhain older forms of the 3-D probing cycle are rewritten. Fails, appending nothing,
// with a text naming the point when a number to write is not finite.
[[nodiscard]] Result<Vec3> fill_touch_block_template(ProgramLines& lines, const Machine& machine,
                                                     const AppParams& params, const TouchPositions& touch,
                                                     std::uint64_t number, const RotaryWords& rotary,
                                                     const PointVars& measured, std::string_view tool_text);
