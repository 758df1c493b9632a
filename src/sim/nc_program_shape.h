// Where each line of an NC program stands in its flow, found before the program is read: the
// touches' failure exits (a Siemens IF block that ends in a stop, a conditional jump to a label past
// the program's end), the blocks the interpreter cannot evaluate (a conditional block, the lines a
// forward jump may skip) and the jumps it cannot follow (backward jumps: loops). Pure.
#pragma once
#include "collision/sim_step.h"
#include "sim/nc_line_code.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class NcLineRole : std::uint8_t {
    Normal,       // runs in the normal flow
    ExitBranch,   // part of a failure exit's branch: played as that exit, not in the normal flow
    Conditional,  // runs or not by a condition the interpreter does not evaluate
    Unfollowed,   // a conditional jump back (a loop) or to a label that is not there
};

// One failure exit: where the program jumps and the lines that then run.
struct NcExit {
    SimFlow flow = SimFlow::NoTriggerExit;  // the first exit after a touch is its no-trigger exit
    std::uint64_t jump_line = 0;            // the jump, or the IF line of a Siemens block
    std::optional<std::uint64_t> touch_line;  // the last probing move before the jump
    // The lines of the normal flow after the touch up to the jump (without it), then the branch the
    // jump leads to, up to and with its stop (to the text's end without one). 0-based.
    std::vector<std::uint64_t> after_touch;
    std::vector<std::uint64_t> branch;
    bool operator==(const NcExit&) const = default;
};

struct NcProgramShape {
    std::vector<NcLineRole> roles;  // one per line
    std::vector<NcExit> exits;      // in the order of their jumps; one per touch and branch
    std::uint64_t end_line = 0;     // the main program's end (M30, M2, END PGM), else the line count
};

[[nodiscard]] NcProgramShape nc_program_shape(const std::vector<std::string>& lines, NcDialect dialect);
// A line that ends the main program: M30, M2, M02; Heidenhain END PGM.
[[nodiscard]] bool nc_ends_program(NcDialect dialect, const NcLineCode& line);
