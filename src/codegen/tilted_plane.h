// The sections that take the machine into a tilted frame and out of it again, by the project's
// frame mode: "trans_rot" (Siemens programmable frame TRANS and AROT), "cycle800" (static 3+2
// plane from the machine's templates), "tcp" (tool centre point control from the machine's
// templates); any other mode writes nothing. The program writer calls enter, writes the frame's
// points, then leave with the same parameters and machine.
//
// Both sections build their lines apart and append nothing when they fail: on a number that is not
// finite, and for "trans_rot" on a control other than Siemens, whose program would otherwise
// probe tilted coordinates with no frame active.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "project/branches.h"

#include <string>
#include <string_view>
#include <vector>

// --- Sections
// The enter section for the frame at `pivot` turned by a about X, then by b about the turned Y
// (degrees). The rotary axis clamp is written only in the 3+2 mode "cycle800": in TCP mode every
// touch moves the rotary axes.
[[nodiscard]] Result<void> enter_tilted_plane(ProgramLines& lines, const AppParams& params, const Machine* machine,
                                              Vec3 pivot, float a_deg, float b_deg);
// The leave section. On Fanuc, a TCP exit that cancels the length offset takes it up again on a
// rapid to `safe_z` (work coordinates) after the reference return.
[[nodiscard]] Result<void> leave_tilted_plane(ProgramLines& lines, const AppParams& params, const Machine* machine,
                                              float safe_z);

// The refusal of "trans_rot" for a control other than Siemens (also a generation precondition).
[[nodiscard]] std::string trans_rot_refusal_text(std::string_view control_unit);

// --- Pieces
// The machine's `z_ref_cmd` (or, when blank, the park lines of its control) as lines, ends trimmed,
// blank lines dropped, the comment after two blanks on the first one. Nothing without a machine.
void emit_z_reference(ProgramLines& lines, const Machine* machine, std::string_view comment);
// A Heidenhain machine whose non-blank `cycle800_enter` places no datum itself (no "{X}",
// "CYCL DEF 7." or "TRANS DATUM"): the section puts the datum shift to the pivot in front.
[[nodiscard]] bool heidenhain_needs_datum_shift(const Machine* machine);
// The trimmed names of the rotary axes, blank ones left out, in list order.
[[nodiscard]] std::vector<std::string> rotary_axis_names(const std::vector<RotaryAxis>& axes);
// Whether a line of the machine's `cycle800_exit` (before any "(") holds a word made of one of the
// names followed by a digit, "-" or ".": the exit template already moves that rotary axis.
[[nodiscard]] bool exit_template_moves_rotary_axis(const std::vector<std::string>& names, const Machine& machine);
// "{name}0" for each name.
[[nodiscard]] std::vector<std::string> rotary_zero_words(const std::vector<std::string>& names);
