// Whether a machine report belongs to the plan it is imported against: the point numbers it names,
// how many of the plan's reported points it holds, its nominal coordinates and its diameter
// nominals. A report of another part is caught here before its numbers are matched by number.
#pragma once
#include "project/measurement_runs.h"

#include <cstddef>
#include <string>
#include <vector>

struct AppStateRes;

// At most this many mismatches are named; the rest are counted in one more text.
inline constexpr std::size_t report_mismatches_listed = 6;

struct ReportPlanCheck {
    // Turkish texts, each naming what differs; after the first `report_mismatches_listed` one last
    // text "… ve {n} uyuşmazlık daha" counts the rest.
    std::vector<std::string> mismatches;
    bool refused = false;  // not one of its entries names a plan point or diameter
    bool operator==(const ReportPlanCheck&) const = default;
};

// A nominal that differs from the plan by more than this is another part's (mm); the report prints
// four decimals.
inline constexpr float report_nominal_tolerance_mm = 0.001f;
// A measured position this far from its nominal one is not a deviation but another part (mm).
inline constexpr float report_position_limit_mm = 5.0f;

// Compares the run with the state's measuring plan. The points the plan's program reports (a
// measuring branch with reports on; all plan points when none is) must each appear, and no number
// may lie outside the plan. A point's NOM must be one of its plan coordinates or its position along
// its face normal (either sign; for a point measured in a tilted plane also in that plane's
// coordinates), and a point measured without a tilted plane must lie within 5 mm of its nominal
// position. The diameters are compared with the program on screen when `code_is_current`. Empty
// when the report fits. Time and memory grow linearly with the report and the plan.
[[nodiscard]] ReportPlanCheck check_report_against_plan(const AppStateRes& state, const MeasurementRun& run,
                                                        bool code_is_current);
