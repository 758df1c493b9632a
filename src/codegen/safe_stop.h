// The lines that leave the machine safe before a program stops out of its normal flow (a probe
// that did not trigger, a measurement out of tolerance): the spindle retracted in machine
// coordinates, then TCP, the tilted plane and the datum shift reset. The probe has already gone
// back along its approach when they run. Also the Fanuc variable that names the point a shared
// jump came from, since a Fanuc alarm text cannot print a number.
#pragma once
#include "codegen/program_lines.h"
#include "machine/machine.h"

#include <cstdint>
#include <string>

// --- Leaving the machine safe
// The retract and reset lines of the control, without the stop itself.
[[nodiscard]] ProgramLines safe_stop_lines(ControlKind control);

// --- Fanuc: the point behind a shared jump
// "#<temp_var_start>": the first temporary variable, which no calculation uses; set to the point
// number right before every jump to a shared alarm label.
[[nodiscard]] std::string fanuc_point_var(const Machine* machine);
// The Fanuc label a tolerance check jumps to, and its block appended before the program's final
// "%" (or at its end) when the program jumps there and does not hold it yet.
inline constexpr std::uint64_t fanuc_tolerance_label = 9998;
void append_fanuc_tolerance_label(ProgramLines& lines, const Machine* machine);
