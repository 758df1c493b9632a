// The plan panel's results row: a machine report imported from a chosen file (or from its bytes)
// becomes the current results, and clearing drops them again; either way the point statuses that
// colour the viewport are rebuilt. The import itself, its messages and its checks are the results
// side's.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

struct AppStateRes;

// Reads the report and imports it, stamped with the plan when `plan_digest_now` still equals the
// digest of the last generated code. True when the current results changed.
bool import_results_file(AppStateRes& state, const std::filesystem::path& path, std::uint64_t plan_digest_now);
// The same for the bytes of a report read from `source`.
bool import_results_text(AppStateRes& state, const std::filesystem::path& source, std::string_view bytes,
                         std::uint64_t plan_digest_now);
// "Sonuçları temizle": no current results and no best fit; the run history stays.
void clear_results(AppStateRes& state);
