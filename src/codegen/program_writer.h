// The program writer: turns a measuring plan into the NC program of the machine's control. Fanuc and
// Heidenhain programs come from the machine's code templates; every other control, and generation
// without a machine, gets the built-in Siemens 840D program.
#pragma once
#include "basics/result.h"
#include "codegen/generated_program.h"
#include "codegen/program_inputs.h"

// The whole program. Refused, with a text naming the point or the field, when a point's path cannot
// be made safely, a number to write is not finite, or a text that goes into one NC line holds a line
// break or control character; nothing is written then.
[[nodiscard]] Result<GeneratedProgram> write_program(const ProgramInputs& inputs);
