// The Fanuc and Heidenhain measuring programs. This writer has no move or touch syntax of its own:
// every motion and touch comes from the machine's free-text code templates (program header and
// footer, tool call, rapid move, touch block, report header, line and footer) filled with the plan's
// geometry and the probing parameters; safe positions, tilted planes, result copies, deviations,
// tolerance alarms and stylus-radius correction come from the measuring blocks, the branch sections
// from `write_report_section`. The text is finished per control (template_writer_finish.h).
#pragma once
#include "basics/result.h"
#include "codegen/generated_program.h"
#include "codegen/program_inputs.h"

// The program for `inputs.machine`, whose control is "fanuc" or "heidenhain" (the caller has checked;
// another control is written in the same way with Siemens words). One `PointLineRange` per plan point
// covers its transit, entry, touch, evaluation and exit lines through its closing blank line; the
// warnings are those of the branch sections. Refused, with a text naming the point or the machine
// field, when the machine has no touch or rapid move template while there are points to measure, a
// point's path cannot be made safely, a number to write is not finite, or a block refuses.
[[nodiscard]] Result<GeneratedProgram> write_template_program(const ProgramInputs& inputs);
