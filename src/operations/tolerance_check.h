// Judging a Tolerance operation against the most recently imported measurement report.
#pragma once
#include "operations/operation_tree.h"
#include "project/measurement_runs.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class ToleranceVerdict { Pass, Warning, Fail };

// "Uygun", "Uyarı", "Uygun değil".
[[nodiscard]] std::string_view tolerance_verdict_text(ToleranceVerdict verdict);

// The value the Tolerance operation at `index` tests: the measured diameter (a Report producer) or
// the distance (a Distance producer) of the report entry numbered by the count of enabled
// operations of the producer's kind from the start of the list up to the producer. Absent when the
// operation is no Tolerance, its producer is missing or of another kind, or the report has no such
// entry.
[[nodiscard]] std::optional<float> tolerance_tested_value(const std::vector<Operation>& ops, std::size_t index,
                                                          const MeasurementRun& latest_report);
// The verdict of the Tolerance operation at `index`. The tested value is the measured diameter (a
// Report producer) or the distance (a Distance producer) of the report entry numbered by the count
// of enabled operations of the producer's kind from the start of the list up to the producer.
// Below `lower` or above `upper` fails (a value that is not a finite number fails too); within
// `warn` (> 0) of a limit, limits included, warns; otherwise passes. Absent when the operation is
// no Tolerance, its producer is missing or of another kind, or the report has no such entry.
[[nodiscard]] std::optional<ToleranceVerdict> judge_tolerance(const std::vector<Operation>& ops, std::size_t index,
                                                              const MeasurementRun& latest_report);
