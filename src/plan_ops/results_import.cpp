/*
 * Both imports hand the results side a callback that puts the yes/no question, and return early
 * when it reports false, so the point statuses are rebuilt only after a successful import.
 */
#include "plan_ops/results_import.h"

#include "i18n/translate.h"
#include "platform/os/dialogs.h"
#include "results/report_import.h"
#include "results/result_matching.h"

namespace {

// The callback holds `dialogs` by reference, so it must not outlive it; both callers pass it
// straight into the import call.
ReportMismatchConfirm ask_with(os::Dialogs& dialogs) {
    return [&dialogs](const std::vector<std::string>& mismatches) {
        return dialogs.ask_yes_no(tr("Rapor planla uyuşmuyor"), tr(report_mismatch_question(mismatches)));
    };
}

} // namespace

// Mismatches "a" and "b" give the heading, a line each, a blank line, then the question.
std::string report_mismatch_question(const std::vector<std::string>& mismatches) {
    std::string text = "Bu rapor, içe aktarıldığı planla uyuşmuyor:\n";
    for (const std::string& m : mismatches) text += m + "\n";
    return text + "\nYine de içe aktarılsın mı? Ölçüm SPC geçmişine eklenir.";
}

bool import_results_file(AppStateRes& state, const std::filesystem::path& path, std::uint64_t plan_digest_now,
                         os::Dialogs& dialogs) {
    if (!import_machine_report(state, path, plan_digest_now, ask_with(dialogs))) return false;
    point_status_map(state);
    return true;
}

bool import_results_text(AppStateRes& state, const std::filesystem::path& source, std::string_view bytes,
                         std::uint64_t plan_digest_now, os::Dialogs& dialogs) {
    if (!import_machine_report_bytes(state, source, bytes, plan_digest_now, ask_with(dialogs))) return false;
    point_status_map(state);
    return true;
}

void clear_results(AppStateRes& state) {
    clear_current_results(state);
    // Runs after the clearing so that the statuses no longer reflect the dropped results.
    point_status_map(state);
}
