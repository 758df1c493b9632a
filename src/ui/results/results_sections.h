// The sections of the results window, each drawn in the window's current layout. Texts are Turkish
// at the source and translated when drawn.
#pragma once
#include "results/feature_evaluation.h"
#include "results/feature_tolerance.h"
#include "results/result_matching.h"
#include "results/result_status.h"
#include "results/spc_stats.h"

#include <imgui.h>

#include <string_view>
#include <vector>

struct AppStateRes;
struct MeasurementRun;
namespace os {
struct Dialogs;
}

// --- Rows (results_rows_ui.cpp)
// "📂 Sonuç dosyası yükle" and, with results, "Temizle".
void load_result_file_ui(AppStateRes& state, os::Dialogs& dialogs);
// "📂 PLY yükle" (only with a model), and with a scan "3B'de göster" and "Kaldır"; then the summary.
void load_ply(AppStateRes& state, os::Dialogs& dialogs);
void scan_summary_labels(const AppStateRes& state);
// "Tolerans ±", the band, "uyarı", the warning share and "3B'de renklendir".
void result_tolerance_row(AppStateRes& state);
// "Uygun {}", "Uyarı {}", "Uygun değil {}", "Bilinmiyor {}" in the statuses' colours.
void status_summary_row(const PointStatusCounts& counts);
// The four mode buttons; a click fits the current results in that mode.
void best_fit_panel(AppStateRes& state);
// The lines of the stored fit and the "after the fit" checkbox, inside a frame.
void best_fit_result_view(AppStateRes& state);

// --- Tables (result_tables_ui.cpp)
void points_table(const std::vector<PointResult>& rows, GeneralBand band);
// The feature grid; the edits of this frame in the order made (the caller applies them).
[[nodiscard]] std::vector<FeatureTolEdit> features_table(const AppStateRes& state, const std::vector<FeatureResult>& rows);
void spc_table(const std::vector<SpcStats>& rows);
// "Geçmiş: {} ölçüm" and, with runs, "Geçmişi temizle".
void history_row(AppStateRes& state);
// The diameters and distances the program reported.
void measured_sizes_table(const MeasurementRun& run, GeneralBand band);

// --- Shared look (results_rows_ui.cpp)
// A translated label in a colour at a size (the default font size when 0).
void results_label(std::string_view turkish, ImU32 colour, float size = 0.0f, bool wrap = false);
[[nodiscard]] ImU32 status_colour(ResultStatus status);
inline constexpr ImU32 results_warning_colour = IM_COL32(220, 160, 30, 255);
inline constexpr ImU32 results_error_colour = IM_COL32(224, 90, 78, 255);
