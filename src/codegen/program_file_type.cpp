/*
 * Picks the file extension and the window texts for a program from a constant table by the
 * machine's control key.
 */
#include "codegen/program_file_type.h"

#include "machine/machine.h"

#include <array>

namespace {

// Rows are chosen by index in `program_file_type`, so their order must stay. The table has static
// lifetime, which keeps the returned references valid.
constexpr std::array<ProgramFileType, 3> file_types{{
    {"nc", "NC", ".nc Kaydet", "G Kodu", "G Kodu — Parametreler ve Düzenleme"},
    {"h", "H", ".h Kaydet", "H Kodu", "H Kodu — Parametreler ve Düzenleme"},
    {"mpf", "MPF", ".mpf Kaydet", "MPF", "MPF Kodu — Parametreler ve Düzenleme"},
}};

} // namespace

const ProgramFileType& program_file_type(const Machine* machine) {
    if (machine && machine->control_unit == "fanuc") return file_types[0];
    if (machine && machine->control_unit == "heidenhain") return file_types[1];
    return file_types[2];
}
