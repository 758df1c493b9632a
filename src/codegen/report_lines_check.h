// Whether a machine's point report template writes anything the control runs: a template whose
// lines are all comments (the example lines a user is asked to adapt) leaves the measuring program
// running without a single line for the results import.
#pragma once
#include "machine/machine.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when at least one line of the point report template is code, not a comment, in the
// machine's dialect (";" comments on Siemens and Heidenhain, "(…)" on Fanuc).
[[nodiscard]] bool report_template_writes_lines(const Machine& machine);

// The program warning when points of the plan want report lines but the machine's template writes
// none; nothing otherwise (also without a machine: the built-in blocks are used then).
[[nodiscard]] std::optional<std::string> missing_report_lines_warning(const std::vector<ProbePoint>& points,
                                                                      const std::vector<PointGroup>& groups,
                                                                      const Machine* machine);
