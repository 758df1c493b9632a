// Tying the measured points of a report to the plan: the report's point number k names the k-th
// point of the measuring plan; positions measured in a tilted working plane are turned back into
// model coordinates with the plane the code was written for; every point gets its signed deviation
// along the unit normal and, from it, a status. A run stamped with an earlier plan is not judged at
// all. Recomputed on demand; only the status map is kept.
#pragma once
#include "basics/vec3.h"
#include "project/measurement_runs.h"
#include "project/probe_point.h"
#include "results/result_status.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct AppStateRes;
struct PointTilt;

struct MatchedPoint {
    // mm along the unit normal, + on the side it points to; absent without a normal, or for a framed
    // point whose frame could not be applied.
    std::optional<float> deviation;
    std::uint64_t number = 0;    // the point number of the report line
    std::uint64_t point_id = 0;  // the plan point
    std::uint64_t plan_number = 0;  // the plan point's number, as the user sees it (its first place in the plan)
    Vec3 nominal;                // the plan point's position
    Vec3 measured;               // model coordinates (turned back when frame_applied)
    Vec3 normal;                 // unit length, or (0, 0, 0)
    bool framed = false;         // measured in a tilted working plane (3+2, not TCP)
    bool frame_applied = false;  // the position was turned back from that plane
    // The run was stamped with a plan that has changed since: the point gets no deviation.
    bool plan_changed = false;
    bool operator==(const MatchedPoint&) const = default;
};

// A matched point with the deviation to show and classify: after the best-fit transform while that
// view is on, else the deviation itself. Present exactly when `deviation` is.
struct PointResult : MatchedPoint {
    std::optional<float> shown_deviation;
    bool operator==(const PointResult&) const = default;
};

// --- Plan digest of a run
// SipHash-1-3 (zero keys) over the active control ("siemens" without one) and 0xFF, then for each
// plan point its id and, when it has a tilt, the tilt's pivot, angles and TCP flag.
[[nodiscard]] std::uint64_t results_plan_digest(const AppStateRes& state, const std::vector<ProbePoint>& plan_points,
                                                const std::vector<std::optional<PointTilt>>& tilts);
// The digest of the state's measuring plan and its tilts.
[[nodiscard]] std::uint64_t current_plan_digest(const AppStateRes& state);

// --- Matching
// One entry per measured point of the run that names a plan point (1 … plan length), in run order.
[[nodiscard]] std::vector<MatchedPoint> match_results(const AppStateRes& state, const MeasurementRun& run);
// The point rows of the current results (empty without them).
[[nodiscard]] std::vector<PointResult> apply_fit_to_results(const AppStateRes& state);
// Rebuilds `result_status` from the current point rows (a later row of one point replaces an
// earlier one), keeps what it was computed from in `result_status_inputs` and raises
// `point_revision`.
void point_status_map(AppStateRes& state);
// The same, but only when the state's inputs differ from `result_status_inputs`, and raising
// `point_revision` only when a status changed; called every frame, so that the viewport's colours
// follow edits of the plan and of the results (a run whose plan changed turns unknown at once).
// True when the map changed.
bool refresh_point_status_map(AppStateRes& state);

// --- Counts for the status row and the framed-point notes
struct PointStatusCounts {
    std::array<std::uint64_t, 4> by_status{};  // indexed by ResultStatus
    std::uint64_t framed_evaluated = 0;        // turned back from their working plane
    std::uint64_t framed_unevaluated = 0;      // framed, but imported while the code was stale
    std::uint64_t plan_changed = 0;            // not judged: the plan changed after the run was stamped
    bool operator==(const PointStatusCounts&) const = default;
};
[[nodiscard]] PointStatusCounts count_point_statuses(const std::vector<PointResult>& rows, GeneralBand band);
