// The records the results side keeps in the application state: the status of a measured value,
// the last best-fit alignment and what the point statuses were computed from. Plain values;
// nothing here is saved in the project file.
#pragma once
#include "basics/vec3.h"
#include "machine/machine.h"
#include "operations/operation_tree.h"
#include "project/branches.h"
#include "project/measurement_runs.h"
#include "project/probe_point.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The order is fixed: tables, colours and the exports rely on it.
enum class ResultStatus : std::uint8_t { Pass = 0, Warning = 1, Fail = 2, Unknown = 3 };

// Which degrees of freedom a best fit may move.
enum class BestFitMode : std::uint8_t { Translation = 0, XyAndC = 1, Full = 2, ThreeTwoOne = 3 };

// The rigid motion that carries a nominal position p to c + R·(p − c) + t, with the quality of the fit.
struct BestFitResult {
    std::vector<float> residuals;          // mm, one per fit point after the fit, in fit-point order
    std::vector<std::string> undetermined;  // names of the degrees of freedom the points leave free
    std::array<float, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  // R, column by column
    Vec3 centroid;                          // c: mean nominal position of the fit points
    Vec3 translation;                       // t, applied after the rotation about c
    float angle_a = 0.0f;                   // degrees; R = Rx(A)·Ry(B)·Rz(C)
    float angle_b = 0.0f;
    float angle_c = 0.0f;
    float rms_before = 0.0f;                // mm
    float rms_after = 0.0f;                 // mm
    BestFitMode mode = BestFitMode::Translation;
    bool operator==(const BestFitResult&) const = default;
};

// Everything the point statuses of the shown results depend on: the measuring plan (points,
// branches, operations and which of the two lists orders it), the tilt mode, the active machine,
// the run, the fit and the general band. The statuses are recomputed only when the state's values
// differ from the copy kept with them.
struct ResultStatusInputs {
    std::vector<ProbePoint> points;
    std::vector<PointGroup> groups;
    OperationTree operations;
    bool show_operations_panel = false;
    std::string frame_mode;
    std::optional<Machine> machine;
    std::optional<MeasurementRun> run;
    std::optional<BestFitResult> best_fit;
    bool show_fit_deviations = false;
    float result_tolerance = 0.0f;
    float result_warn_fraction = 0.0f;
    bool operator==(const ResultStatusInputs&) const = default;
};
