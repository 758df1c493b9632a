/*
 * Refuses text fields that would break an NC line, then hands the inputs to the template writer or
 * the Siemens writer by control unit, and last adds a warning about report lines to the finished
 * program.
 */
#include "codegen/program_writer.h"

#include "codegen/generation_texts.h"
#include "codegen/report_lines_check.h"
#include "codegen/siemens_program.h"
#include "codegen/template_writer.h"

Result<GeneratedProgram> write_program(const ProgramInputs& inputs) {
    // The regenerate button writes without the preconditions, so a broken line is refused here too.
    if (std::optional<std::string> refusal = check_single_line_fields(inputs.params, inputs.machine, inputs.groups)) {
        return fail(std::move(*refusal));
    }
    const Machine* m = inputs.machine;
    // A null machine or any other control unit name falls through to the Siemens writer, so m may
    // still be null below.
    Result<GeneratedProgram> program = m && (m->control_unit == "fanuc" || m->control_unit == "heidenhain")
                                           ? write_template_program(inputs)
                                           : write_siemens_program(inputs);
    if (!program) return program;
    if (std::optional<std::string> warning = missing_report_lines_warning(inputs.points, inputs.groups, m)) {
        program->warnings.push_back(std::move(*warning));
    }
    return program;
}
