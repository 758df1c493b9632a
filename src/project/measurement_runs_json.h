// JSON form of imported measurement runs and feature tolerances. Run entries are fixed-length
// arrays: a point [n, [x, y, z], nominal, deviation], a diameter [n, nominal, measured, deviation],
// a distance [n, value].
#pragma once
#include "basics/result.h"
#include "project/json_document.h"
#include "project/json_writer.h"
#include "project/measurement_runs.h"

#include <vector>

// --- Writing (either layout)
void write_measurement_run(JsonWriter& writer, const MeasurementRun& run);
void write_feature_tol(JsonWriter& writer, const FeatureTol& tolerance);

// --- Reading
[[nodiscard]] Result<std::vector<MeasuredPoint>> read_measured_points(const Json& value);
[[nodiscard]] Result<std::vector<MeasuredDiameter>> read_measured_diameters(const Json& value);
[[nodiscard]] Result<std::vector<MeasuredDistance>> read_measured_distances(const Json& value);
[[nodiscard]] Result<MeasurementRun> visit_measurement_run(const Json& value);
[[nodiscard]] Result<std::vector<MeasurementRun>> read_measurement_runs(const Json& value);
[[nodiscard]] Result<FeatureTol> visit_feature_tol(const Json& value);
[[nodiscard]] Result<std::vector<FeatureTol>> read_feature_tols(const Json& value);
