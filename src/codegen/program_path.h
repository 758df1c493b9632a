// The whole program as the probe runs it: from the machine's safe position through the header's
// moves, the plan's measuring path (in model coordinates, tilted planes included) with the moves the
// program makes between the point blocks, to the footer's moves. The path check after generation
// and the simulation of a generated program both replay this list.
#pragma once
#include "basics/result.h"
#include "codegen/generated_program.h"
#include "codegen/sim_path.h"

#include <cstdint>
#include <string>
#include <vector>

struct AppStateRes;

struct ProgramPath {
    // Step 0 is the start at the machine's safe position (no move); steps read from the program
    // text carry the 0-based line and no point id, the plan's steps carry their point.
    std::vector<SimStep> steps;
    std::vector<std::string> refusals;        // plan points left out, as in SimPath
    std::vector<std::uint64_t> unread_lines;  // program lines outside the point blocks not followed
    bool operator==(const ProgramPath&) const = default;
};

// The height a retract in machine coordinates reaches above the part: the Z-reference height of the
// tilted-plane moves, well above the safe height.
[[nodiscard]] float machine_retract_height(const AppStateRes& state);

// An empty path when the plan has no point that can be measured. Fails when the program text
// cannot be read (a number too large).
[[nodiscard]] Result<ProgramPath> program_sim_path(const AppStateRes& state, const GeneratedProgram& program);

// A step read from the program text outside the point blocks: the program's own move.
[[nodiscard]] bool is_program_move(const SimStep& step);
