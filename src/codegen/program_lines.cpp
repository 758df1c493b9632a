/*
 * Maps a point's slot in the plan to the three consecutive NC variables that hold its measured
 * position.
 */
#include "codegen/program_lines.h"

#include "nc_lang/nc_words.h"

std::uint64_t point_result_number(const Machine* machine, std::uint64_t slot) {
    const std::uint64_t base = machine ? machine->var_base : 100;
    // Three numbers per slot keep points apart: base 100 and slot 2 give 106, which becomes 116 on
    // Siemens and 126 on Heidenhain.
    const std::uint64_t first = base + 3 * slot;
    switch (nc_dialect(machine)) {
    case ControlKind::Fanuc: return first;
    case ControlKind::Heidenhain: return first + 20;
    case ControlKind::Siemens: return first + 10;
    }
    return first;
}

PointVars point_result_vars(const Machine* machine, std::uint64_t slot) {
    const std::uint64_t first = point_result_number(machine, slot);
    return {nc_var(machine, first), nc_var(machine, first + 1), nc_var(machine, first + 2)};
}

PointVars siemens_touch_vars() { return {"_Xt", "_Yt", "_Zt"}; }
