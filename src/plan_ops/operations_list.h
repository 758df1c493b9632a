// The operations list of the plan panel: moving, switching and removing operations, attaching
// tolerance checks to results and editing their limits, and the status of a check against the
// imported report. The rows record requests while the list is drawn; the panel applies them after
// the list. Every change of the list is one undo step, since the list is the program's order.
#pragma once
#include "operations/operation_tree.h"
#include "project/branches.h"
#include "project/measurement_runs.h"
#include "project/probe_point.h"
#include "results/result_records.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// --- Requests of one frame (at most one of each)
struct OperationToggle {
    std::size_t index = 0;
    bool enabled = false;
    bool operator==(const OperationToggle&) const = default;
};
struct OperationMove {
    std::size_t index = 0;
    int step = 0;  // −1 up, +1 down
    bool operator==(const OperationMove&) const = default;
};
// The four values of a tolerance check as its two rows hold them.
struct ToleranceEdit {
    std::size_t index = 0;
    float nominal = 0.0f;
    float lower = 0.0f;
    float upper = 0.0f;
    float warn = 0.0f;
    bool operator==(const ToleranceEdit&) const = default;
};
struct OperationRequests {
    std::optional<OperationMove> move;
    std::optional<OperationToggle> toggle;
    std::optional<std::size_t> remove;
    std::optional<ToleranceEdit> tolerance_edit;
    std::optional<std::size_t> add_tolerance;  // index of the Report or Distance operation
};

// The order check of the list: texts about operations that come before what they use.
using OperationOrderCheck = std::function<std::vector<std::string>(
    const std::vector<Operation>& ops, const std::vector<ProbePoint>& points, const std::vector<PointGroup>& groups)>;

// Applies the requests in their order: move, toggle, remove, tolerance edit, new tolerance.
// Returns true when the viewport must rebuild the points and the toolpath (a move that stands, a
// toggle, a removal request).
[[nodiscard]] bool apply_operation_requests(AppStateRes& state, const OperationRequests& requests,
                                            const OperationOrderCheck& check_order);

// --- The single changes
// Swaps the operation with its neighbour unless that leaves the list or makes the order check
// report a text it did not report before; a refusal is logged as a warning. True when it moved.
bool move_operation(AppStateRes& state, std::size_t index, int step, const OperationOrderCheck& check_order);
// Switches the operation on or off (its revision raised); switching off also switches off what
// depends on it. False for an index outside the list.
bool set_operation_enabled(AppStateRes& state, std::size_t index, bool enabled);
// Takes the operation out of the list (its tolerance checks stay); an index outside the list is
// logged as an error. True when one was removed.
bool remove_operation(AppStateRes& state, std::size_t index);
// Attaches a tolerance check of ±0.02 mm around the result's nominal value right after the Report
// or Distance operation at `index`, and logs it. False for any other operation.
bool add_tolerance_operation(AppStateRes& state, std::size_t index);
// Stores the edited values in the tolerance check (its revision raised); one undo step per drag of
// the same check. False when the index no longer holds a tolerance check or a value is not finite.
bool edit_tolerance(AppStateRes& state, const ToleranceEdit& edit);

// --- Reading the list
// "ÖLÇ", "WCS", "RAPOR", "MESAFE" or "TOL".
[[nodiscard]] std::string_view operation_tag(const Operation& operation);
struct ToleranceStatusLabel {
    ResultStatus status = ResultStatus::Unknown;
    std::string text;  // "Uygun (10.000)", …; "Bilinmiyor" without a value
    bool operator==(const ToleranceStatusLabel&) const = default;
};
// The status of the tolerance check at `index` against the current results.
[[nodiscard]] ToleranceStatusLabel tolerance_status_label(const std::vector<Operation>& ops, std::size_t index,
                                                          const std::optional<MeasurementRun>& current_results);
