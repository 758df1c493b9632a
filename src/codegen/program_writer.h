// The program writer: turns a measuring plan into the NC program of the machine's control. Fanuc and
// Heidenhain programs come from the machine's code templates; every other control, and generation
// without a machine, gets the built-in Siemens 840D program.
#pragma once
#include "app/plan_order.h"
#include "app/result.h"
#include "codegen/generated_program.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The plan as the writers take it; every reference must outlive the call.
struct ProgramInputs {
    const std::vector<ProbePoint>& points;        // plan order
    const std::vector<PlanBranch>& branch_entries;  // distance, work-offset and report sections
    const AppParams& params;
    float safe_z = 0.0f;                           // work Z the probe climbs to between points, mm
    const std::vector<PointGroup>& groups;         // all branches, stored order
    const Machine* machine = nullptr;              // none: generation without a machine
};

// The whole program. Refused, with a text naming the point or the field, when a point's path cannot
// be made safely, a number to write is not finite, or a text that goes into one NC line holds a line
// break or control character; nothing is written then.
[[nodiscard]] Result<GeneratedProgram> write_program(const ProgramInputs& inputs);
