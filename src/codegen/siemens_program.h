// The built-in Siemens 840D program: R-parameter results, local variables for the measured position,
// a fixed header and footer (or the machine's own), the measuring points one after another, the
// report lines through the machine's report templates and a list of result messages at the end.
#pragma once
#include "basics/result.h"
#include "codegen/generated_program.h"
#include "codegen/program_inputs.h"

// The program for a Siemens machine, any control key other than "fanuc" and "heidenhain", or no
// machine at all. Fails like `write_program`.
[[nodiscard]] Result<GeneratedProgram> write_siemens_program(const ProgramInputs& inputs);
