// Positioning moves every program writer shares: the move to the machine's safe (park) position in
// machine coordinates, and a move written through the machine's move template (`rapid_line`).
// Coordinates are address words: on Fanuc they always carry a decimal point.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"

#include <string_view>

// Appends the move to the machine's `safe_pos`, the tool axis first and alone, with the comment after
// two blanks:
//   Fanuc      "G53 G0 Z{}  (...)", "G53 G0 X{} Y{}"
//   Heidenhain "L M140 MB MAX  ; ..." with `hh_park_m140`, else "L Z{} R0 FMAX M91  ; ...";
//              then "L X{} Y{} R0 FMAX M91"
//   Siemens    "SUPA G0 Z{} D0  ; ...", "SUPA G0 X{} Y{}", "D1"
// True when it wrote the move; false, with nothing appended, without a machine or a `safe_pos`.
// Fails, appending nothing, when a coordinate is not finite.
[[nodiscard]] Result<bool> emit_safe_position(ProgramLines& lines, const Machine* machine, std::string_view comment);

// Fills "{X}", "{Y}", "{Z}" with the position and "{F}" with the feed (one pass) and appends the
// template's lines (see `split_nc_lines`); an empty template appends nothing. Fails, appending
// nothing, when a number is not finite; the caller puts the point in front of the text.
[[nodiscard]] Result<void> push_move_template_lines(ProgramLines& lines, const Machine* machine,
                                                    std::string_view move_template, Vec3 position, float feed);
