#include "codegen/program_lines.h"

#include "nc_lang/nc_words.h"

PointVars point_result_vars(const Machine* machine, std::uint64_t slot) {
    const std::uint64_t base = machine ? machine->var_base : 100;
    std::uint64_t first = base + 3 * slot;
    switch (nc_dialect(machine)) {
    case ControlKind::Fanuc: break;
    case ControlKind::Heidenhain: first += 20; break;
    case ControlKind::Siemens: first += 10; break;
    }
    return {nc_var(machine, first), nc_var(machine, first + 1), nc_var(machine, first + 2)};
}

PointVars siemens_touch_vars() { return {"_Xt", "_Yt", "_Zt"}; }
