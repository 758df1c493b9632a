// The plan panel's and the results window's report import: a machine report imported from a chosen
// file (or from its bytes) becomes the current results, and clearing drops them again; either way
// the point statuses that colour the viewport are rebuilt. A report that does not fit the plan is
// put before the user, who decides whether it joins the history. The import itself, its messages
// and its checks are the results side's.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;
namespace os {
struct Dialogs;
}

// Reads the report and imports it, stamped with the plan when `plan_digest_now` still equals the
// digest of the last generated code; a report that does not fit the plan is imported only after a
// yes in `dialogs`. True when the current results changed.
bool import_results_file(AppStateRes& state, const std::filesystem::path& path, std::uint64_t plan_digest_now,
                         os::Dialogs& dialogs);
// The same for the bytes of a report read from `source`.
bool import_results_text(AppStateRes& state, const std::filesystem::path& source, std::string_view bytes,
                         std::uint64_t plan_digest_now, os::Dialogs& dialogs);
// The question put to the user for a report that does not fit the plan (Turkish, one line each).
[[nodiscard]] std::string report_mismatch_question(const std::vector<std::string>& mismatches);
// "Sonuçları temizle": no current results and no best fit; the run history stays.
void clear_results(AppStateRes& state);
