// Positioning moves every program writer shares: the move to the machine's safe (park) position in
// machine coordinates, and a move written through the machine's move template (`rapid_line`).
// Coordinates are address words: on Fanuc they always carry a decimal point.
#pragma once
#include "app/result.h"
#include "app/vec3.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"

#include <string_view>

// Appends the move to the machine's `safe_pos` with the comment after two blanks:
//   Fanuc      "G53 G0 X{} Y{} Z{}  (...)"
//   Heidenhain "L M140 MB MAX  ; ..." and "L X{} Y{} R0 FMAX M91" with `hh_park_m140`,
//              else "L X{} Y{} Z{} R0 FMAX M91  ; ..."
//   Siemens    "SUPA G0 X{} Y{} Z{} D0  ; ..." and "D1"
// True when it wrote the move; false, with nothing appended, without a machine or a `safe_pos`.
// Fails, appending nothing, when a coordinate is not finite.
[[nodiscard]] Result<bool> emit_safe_position(ProgramLines& lines, const Machine* machine, std::string_view comment);

// Fills "{X}", "{Y}", "{Z}" with the position and "{F}" with the feed (one pass) and appends the
// template's lines (see `split_nc_lines`); an empty template appends nothing. Fails, appending
// nothing, when a number is not finite; the caller puts the point in front of the text.
[[nodiscard]] Result<void> push_move_template_lines(ProgramLines& lines, const Machine* machine,
                                                    std::string_view move_template, Vec3 position, float feed);
