// What the results window does besides drawing: the scan row (load, show, remove), the tolerance
// row's values and edits, the notes under the status counts and the rows of the reported
// diameters and distances. Headless; the window in ui/results only draws and calls these.
#pragma once
#include "results/result_matching.h"
#include "results/result_status.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct AppStateRes;
struct MeasurementRun;

// --- Scan row
// Reads the PLY scan and computes its distances to the loaded model; the scan replaces the held
// one, is shown, and "Tarama yüklendi: {} nokta." is logged. A failure logs "PLY okunamadı: {}"
// and keeps the held scan. Nothing happens without a model. True when a scan was loaded.
bool load_scan_file(AppStateRes& state, const std::filesystem::path& path);
// "Kaldır": the scan goes; the visibility flag keeps its value.
void remove_scan(AppStateRes& state);
// "3B'de göster".
void show_scan(AppStateRes& state, bool visible);

// --- Tolerance row
// The tolerance shown: the stored one, or 0.05 while it is not greater than 0.
[[nodiscard]] float shown_result_tolerance(const AppStateRes& state);
// The warning share shown in per cent: 100 × the stored one, or 70 while it is not greater than 0.
[[nodiscard]] float shown_warn_percent(const AppStateRes& state);
void set_result_tolerance(AppStateRes& state, float tolerance_mm);
void set_warn_percent(AppStateRes& state, float percent);

// --- Notes under the status counts
struct ResultNote {
    std::string text;       // Turkish, formatted
    bool is_warning = false;  // warning colour, else the weak text colour
    bool operator==(const ResultNote&) const = default;
};
// Framed points turned back, framed points not evaluated, and points of a run whose plan changed.
[[nodiscard]] std::vector<ResultNote> result_notes(const PointStatusCounts& counts);

// --- Diameters and distances the program reported
struct MeasuredSizeRow {
    std::string kind;       // "Çap" or "Mesafe"
    std::string number;
    std::string nominal;    // four decimals, "—" for a distance
    std::string measured;
    std::string deviation;  // signed, "—" for a distance
    ResultStatus status = ResultStatus::Unknown;  // a diameter's deviation against the general band
    bool operator==(const MeasuredSizeRow&) const = default;
};
[[nodiscard]] std::vector<MeasuredSizeRow> measured_size_rows(const MeasurementRun& run, GeneralBand band);
