/*
 * Reads a machine report into a MeasurementRun, checks it against the plan and makes it the
 * current result. Each refusal happens before the results, history or best fit are touched, so a
 * rejected file leaves only log entries and the failure text behind. An accepted run is added to
 * the history, with an undo step, unless an equal run is already there; it becomes the current
 * result either way.
 */
#include "results/report_import.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "basics/read_file.h"
#include "results/report_plan_check.h"
#include "results/report_text.h"
#include "results/result_matching.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

void log_refused_lines(AppStateRes& state, const ReportParse& parsed) {
    if (parsed.decimal_comma_lines > 0) {
        log_message(state,
                    fmt::format("⚠ {} satırda ondalık virgül var (ör. X=12,345); bu satırlar okunmadı. Raporu ondalık "
                                "noktayla yazdırın.",
                                parsed.decimal_comma_lines),
                    LogLevel::Warning);
    }
    if (parsed.non_finite_lines > 0) {
        log_message(state,
                    fmt::format("⚠ {} satırda sayı olmayan ya da sonsuz değer var; bu satırlar okunmadı.",
                                parsed.non_finite_lines),
                    LogLevel::Warning);
    }
}

// One kind of record is enough: a report holding nothing but distances can be imported.
bool is_empty(const MeasurementRun& run) {
    return run.points.empty() && run.diameters.empty() && run.distances.empty();
}

// Logs an import that changed nothing and keeps its text for the results window.
bool refuse_import(AppStateRes& state, std::string text, LogLevel level) {
    // The text is copied here first because the log call below moves from it. The fixed false
    // result lets callers return this function's result directly.
    state.results_import_failure = text;
    log_message(state, std::move(text), level);
    return false;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += (all.empty() ? "" : " · ") + t;
    return all;
}

}  // namespace

bool import_machine_report(AppStateRes& state, const std::filesystem::path& path, std::uint64_t plan_digest_now,
                           const ReportMismatchConfirm& confirm) {
    const Result<std::string> bytes = read_whole_file(path, read_limit::report);
    if (!bytes) return refuse_import(state, fmt::format("Sonuç dosyası okunamadı: {}", bytes.error()), LogLevel::Error);
    return import_machine_report_bytes(state, path, *bytes, plan_digest_now, confirm);
}

// The file is not opened here; the path only supplies the source text stored with the run.
bool import_machine_report_bytes(AppStateRes& state, const std::filesystem::path& path, std::string_view bytes,
                                 std::uint64_t plan_digest_now, const ReportMismatchConfirm& confirm) {
    ReportParse parsed = parse_machine_report(decode_report_text(bytes));
    // Logged before the check for an empty run, so a file whose lines were all refused still tells
    // the user why nothing was readable.
    log_refused_lines(state, parsed);
    if (is_empty(parsed.run)) {
        return refuse_import(state,
                             "Sonuç dosyasında okunabilir NOKTA, CAP ya da MESAFE satırı yok; mevcut sonuçlar korundu.",
                             LogLevel::Error);
    }
    MeasurementRun& run = parsed.run;
    run.source = utf8_lossy(path.string());
    // False as well when no code has been generated yet, since the optional is then empty. Only a
    // match records the frame digest, so a run is not tied to a plan that has changed since its
    // code was generated.
    const bool code_is_current = state.generated_plan_digest && *state.generated_plan_digest == plan_digest_now;
    if (code_is_current) run.frame_digest = current_plan_digest(state);

    const ReportPlanCheck check = check_report_against_plan(state, run, code_is_current);
    // A refusal is final and does not reach `confirm`; the mismatches handled below are the ones a
    // user may accept.
    if (check.refused) {
        return refuse_import(state, "✗ Rapor bu plana ait değil; içe aktarılmadı: " + joined(check.mismatches),
                             LogLevel::Error);
    }
    if (!check.mismatches.empty()) {
        // Without a callback to ask, a mismatch counts as declined.
        if (!confirm || !confirm(check.mismatches)) {
            return refuse_import(state, "Rapor planla uyuşmuyor; içe aktarılmadı: " + joined(check.mismatches),
                                 LogLevel::Warning);
        }
        log_message(state, "⚠ Rapor planla uyuşmadığı hâlde içe aktarıldı: " + joined(check.mismatches),
                    LogLevel::Warning);
    }
    state.results_import_failure.reset();
    log_message(state,
                fmt::format("Sonuç dosyası: {} nokta, {} çap, {} mesafe.", run.points.size(), run.diameters.size(),
                            run.distances.size()),
                LogLevel::Success);
    // Must come before the move below, which empties `run`; the history gets its own copy. The
    // result is ignored because importing the same report again should still show it.
    add_measurement_run(state, run);
    state.current_results = std::move(run);
    // No fit is applied to the new run: its mode button must not look chosen.
    state.best_fit.reset();
    state.best_fit_mode.reset();
    state.show_result_colors = true;
    return true;
}

bool add_measurement_run(AppStateRes& state, const MeasurementRun& run) {
    // Runs compare field by field with their numbers as numbers, so a NaN never matches.
    if (std::find(state.run_history.begin(), state.run_history.end(), run) != state.run_history.end()) return false;
    // Taken before the history changes, so that undo returns to the list without this run.
    // Duplicates have already returned, so they add no undo step.
    push_undo(state);
    state.run_history.push_back(run);
    return true;
}

// The fit goes together with the results it belongs to. The history is kept, no undo step is
// taken, and the result is true even when there was nothing to clear.
bool clear_current_results(AppStateRes& state) {
    state.current_results.reset();
    state.best_fit.reset();
    state.best_fit_mode.reset();
    return true;
}

bool clear_run_history(AppStateRes& state) {
    // Leaving early avoids an undo step that would change nothing.
    if (state.run_history.empty()) return false;
    push_undo(state);
    state.run_history.clear();
    return true;
}
