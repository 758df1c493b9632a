// The program section of one branch entry of the plan: a distance (nominal, or computed on the
// control from two touch results and printed with the machine's distance report line), the
// work-offset write of a "wcs" branch, or the diameter reports of the hole and pin rings of a
// reporting branch (the centre computed on the control from each ring's first three touches). The
// section never sees measured values: it writes the control's arithmetic on the result variables
// and the report lines that make the control print them, which the results import reads back.
//
// Nothing is left out silently: a distance whose points cannot be found and a ring that cannot be
// reported leave a writer warning naming them.
#pragma once
#include "basics/result.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "plan/plan_order.h"
#include "plan/tilt_rotation.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A run of consecutive plan points that continue one another's hole ring (a lone point is a run of
// one), filed under the branch of its first point.
struct RingRun {
    std::uint64_t branch_id = 0;
    std::size_t start = 0;  // plan indices, end exclusive
    std::size_t end = 0;
    bool operator==(const RingRun&) const = default;
};

// What the diameter sections look up in the plan's points, found once for the whole program instead
// of once per reporting branch: the runs sorted by branch and start, and the points' tilted planes.
struct PlanRings {
    std::vector<RingRun> runs;
    std::optional<std::vector<std::optional<PointTilt>>> tilts;  // found when a tilted ring is reported
    bool operator==(const PlanRings&) const = default;
};

// What a program writer carries through all sections of one program: created empty before the
// first section, the counters only grow, the warnings become the program's writer warnings. Report
// numbers thus run 1, 2, 3 … over all distances and, separately, over all diameter reports. Every
// section of one state is written from the same plan points and frame mode.
struct WriterState {
    std::vector<std::string> warnings;
    std::uint64_t distance_count = 0;  // distance sections written, nominal and measured
    std::uint64_t wcs_count = 0;       // work-offset sections with their own block of temporaries
    std::uint64_t diameter_count = 0;  // diameter reports written
    std::vector<float> diameter_nominals;  // mm, the nominal of each diameter report in report order
    std::optional<PlanRings> rings;        // found by the first diameter section
    bool operator==(const WriterState&) const = default;
};

// Appends the section of the entry (`kind`, `branch_id`). `points` are the plan points: a point's
// index among them selects its result variables. Without a machine the Siemens dialect is written
// (and no work-offset or diameter section). Fails, appending nothing, when a number to write is not
// finite or a work-offset circle would divide by zero on the control.
[[nodiscard]] Result<void> write_report_section(ProgramLines& lines, std::string_view frame_mode,
                                                const std::vector<ProbePoint>& points,
                                                const std::vector<PointGroup>& groups, const Machine* machine,
                                                WriterState& state, PlanBranchKind kind, std::uint64_t branch_id);
