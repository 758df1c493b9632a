// The lines that leave the machine safe before a program stops out of its normal flow (a probe
// that did not trigger, a measurement out of tolerance): the spindle retracted in machine
// coordinates, then TCP, the tilted plane and the datum shift reset. The probe has already gone
// back along its approach when they run. Also the Fanuc variable that names the point a shared
// jump came from, since a Fanuc alarm text cannot print a number.
#pragma once
#include "codegen/program_lines.h"
#include "machine/machine.h"

#include <cstdint>
#include <optional>
#include <string>

// --- Leaving the machine safe
// The retract and reset lines of the control, without the stop itself.
[[nodiscard]] ProgramLines safe_stop_lines(ControlKind control);

// The move of the machine's rotary axes to 0 in its control's words ("G0 A0 C0"; Heidenhain
// "L A+0 C+0 R0 FMAX"), or nothing on a machine without rotary axes.
[[nodiscard]] std::optional<std::string> rotary_zero_line(const Machine& machine);

// Completes the Siemens failure stops written from line `from` on (the indented lines of an
// "IF … ENDIF" that end in SETAL and M0): `exit_moves` (the point's own way out, indented) before the
// retract in machine coordinates, the programmable frame (TRANS) and the rotary axes reset after
// TRAFOOF, and M30 after the stop, so that an NC start after it ends the program.
void complete_siemens_failure_stops(ProgramLines& lines, std::size_t from, const Machine* machine,
                                    const ProgramLines& exit_moves);

// Fanuc: after every "G69" of the blocks after M30 (the jump targets of the failure exits), the
// rotary axes to 0, unless the next line already moves them.
void reset_rotary_axes_at_fanuc_stops(ProgramLines& lines, const Machine& machine);

// --- Fanuc: the point behind a shared jump
// "#<temp_var_start>": the first temporary variable, which no calculation uses; set to the point
// number right before every jump to a shared alarm label.
[[nodiscard]] std::string fanuc_point_var(const Machine* machine);
// The Fanuc label a tolerance check jumps to, and its block appended before the program's final
// "%" (or at its end) when the program jumps there and does not hold it yet.
inline constexpr std::uint64_t fanuc_tolerance_label = 9998;
// The labels of a tilted touch's own ways out to the no-trigger (9999) and tolerance stops: the
// base plus the point's number.
inline constexpr std::uint64_t fanuc_no_trigger_exit_base = 90000;
inline constexpr std::uint64_t fanuc_tolerance_exit_base = 80000;
void append_fanuc_tolerance_label(ProgramLines& lines, const Machine* machine);
