// The plan as every program writer takes it (the built-in Siemens writer and the template writer).
#pragma once
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "plan/plan_order.h"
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
    float ball_radius = 0.0f;                      // stylus ball the touches are aimed for, mm; 0: aimed at the points
    std::vector<std::uint64_t> bent_side_touches{};  // side touches aimed too (`bent_side_touches` of the plan)
};
