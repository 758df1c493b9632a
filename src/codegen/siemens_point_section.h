// The section of one measuring point in the built-in Siemens 840D program: its comments, the way in,
// the touch block, the report line and tolerance alarm, and the way back to safe height. Points of a
// tilted frame are written inside that frame: the frame is entered before its first point and left
// after its last, and the points of one hole ring can be measured in one pass.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_inputs.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The tilted frame the program is in: its pivot, tool axis and angle pair, fixed when it was entered.
struct OpenFrame {
    Vec3 pivot;
    Vec3 tool_axis;  // as the frame stores it, not normalised
    float angle_a = 0.0f;  // degrees
    float angle_b = 0.0f;
};

// What the built-in writer carries from point to point.
struct SiemensWriterState {
    ProgramLines lines;
    PointVars measured;          // the variables the touch leaves the measured position in
    std::string report_line;     // the report line template, as stored
    std::string report_file;     // fills {PATH}
    bool ring_passes = false;    // hole rings are measured in one pass
    std::optional<OpenFrame> open_frame;
};

// Appends the section of plan point `index` (its number is index + 1). Fails, with a text naming the
// point, when its path cannot be made safely or a number to write is not finite; the program is then
// not written at all.
[[nodiscard]] Result<void> write_point_section(SiemensWriterState& state, const ProgramInputs& plan, std::size_t index);

// Reports may be written: there is no machine, or it has reports enabled.
[[nodiscard]] bool reports_allowed(const Machine* machine);
// The first branch with the id is a "measure" branch with reports on (and reports are allowed).
[[nodiscard]] bool point_wants_report_line(const ProbePoint& point, const std::vector<PointGroup>& groups,
                                           const Machine* machine);
