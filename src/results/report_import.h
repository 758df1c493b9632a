// Importing a machine report into the state: read, parse, stamp with the plan digest when the code
// on screen was generated from the current plan, keep it in the run history (an undo step) and make
// it the current results. Also clearing the current results and the run history.
#pragma once
#include "project/measurement_runs.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// Asked when the report does not fit the plan (its mismatches, Turkish): true imports it anyway.
// Without one such a report is not imported.
using ReportMismatchConfirm = std::function<bool(const std::vector<std::string>& mismatches)>;

// Reads and imports the report; every outcome is logged, and a failure's text is kept in
// `results_import_failure` for the results window. A report that does not fit the plan (see
// report_plan_check.h) is refused when nothing of it names the plan, else imported only when
// `confirm` agrees; until then the history and the shown results stay as they were. `plan_digest_now` is the plan digest of
// the state as code generation computes it: the run is stamped only when the code was generated
// from this very plan. Lines refused for a decimal comma or a value that is not a finite number are
// counted in a warning. A file that cannot be read, or holds no usable line, changes nothing.
// True when the current results changed (the caller then refreshes the point statuses).
bool import_machine_report(AppStateRes& state, const std::filesystem::path& path, std::uint64_t plan_digest_now,
                           const ReportMismatchConfirm& confirm = {});
// The same for report bytes already read from `source` (the path the run records).
bool import_machine_report_bytes(AppStateRes& state, const std::filesystem::path& source, std::string_view bytes,
                                 std::uint64_t plan_digest_now, const ReportMismatchConfirm& confirm = {});

// Appends a copy of the run to the run history, after an undo snapshot, unless an equal run is
// there already. True when it was appended.
bool add_measurement_run(AppStateRes& state, const MeasurementRun& run);

// "Temizle": drops the current results and the best fit; the history stays. True (results changed).
bool clear_current_results(AppStateRes& state);

// "Geçmişi temizle": empties the run history after an undo snapshot; the current results stay.
// False when there was nothing to clear.
bool clear_run_history(AppStateRes& state);
