#include "plan_ops/results_import.h"

#include "results/report_import.h"
#include "results/result_matching.h"

bool import_results_file(AppStateRes& state, const std::filesystem::path& path, std::uint64_t plan_digest_now) {
    if (!import_machine_report(state, path, plan_digest_now)) return false;
    point_status_map(state);
    return true;
}

bool import_results_text(AppStateRes& state, const std::filesystem::path& source, std::string_view bytes,
                         std::uint64_t plan_digest_now) {
    if (!import_machine_report_bytes(state, source, bytes, plan_digest_now)) return false;
    point_status_map(state);
    return true;
}

void clear_results(AppStateRes& state) {
    clear_current_results(state);
    point_status_map(state);
}
