// The content of one measurement report, shared by the CSV, XLSX and PDF writers, and the number
// and status texts they share. Report files are Turkish whatever the interface language: nothing
// here passes through tr().
#pragma once
#include "basics/vec3.h"
#include "results/result_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Machine;

// One measured point.
struct ReportPointRow {
    std::optional<float> deviation;  // mm, as shown (after the best fit when that view is on)
    std::uint64_t number = 0;        // the point's number in the machine report
    std::uint64_t plan_number = 0;   // the plan point's number in the plan, as the user sees it
    Vec3 nominal;
    Vec3 measured;
    bool framed = false;             // measured in a tilted working plane (not TCP)
    ResultStatus status = ResultStatus::Unknown;
    bool operator==(const ReportPointRow&) const = default;
};

struct ReportFeatureForm {
    std::string name;   // e.g. "Yuvarlaklık"
    float value = 0.0f;  // mm
    bool operator==(const ReportFeatureForm&) const = default;
};

// One evaluated characteristic of a feature.
struct ReportFeatureRow {
    std::string name;
    std::string kind;
    std::optional<ReportFeatureForm> form;
    std::optional<float> nominal;
    std::optional<float> measured;
    std::optional<float> deviation;   // measured − nominal, when both are present
    std::optional<float> position;
    std::optional<float> form_limit;
    bool limits_shown = false;        // exactly when the nominal is present
    float lower = 0.0f;
    float upper = 0.0f;
    ResultStatus status = ResultStatus::Unknown;
    bool operator==(const ReportFeatureRow&) const = default;
};

// One circle diameter the program measured and reported (a CAP line of the machine report).
struct ReportDiameterRow {
    std::uint64_t number = 0;  // the diameter's number in the machine report
    float nominal = 0.0f;      // mm
    float measured = 0.0f;     // mm
    float deviation = 0.0f;    // mm, as the machine reported it
    ResultStatus status = ResultStatus::Unknown;  // the deviation against the general band
    bool operator==(const ReportDiameterRow&) const = default;
};

// One distance the program measured and reported (a MESAFE line of the machine report).
struct ReportDistanceRow {
    std::uint64_t number = 0;
    float value = 0.0f;  // mm
    bool operator==(const ReportDistanceRow&) const = default;
};

struct ReportContent {
    std::string title = "Velmor Andix Ölçüm Raporu";
    std::string date_text;
    std::uint32_t date_yyyymmdd = 0;  // the same day for a spreadsheet's date cell; 0: none
    std::string machine_text = "-";
    std::string model_text;
    std::string results_file;
    std::vector<std::string> fit_lines;
    std::vector<ReportFeatureRow> features;
    std::vector<ReportPointRow> points;
    std::vector<ReportDiameterRow> diameters;
    std::vector<ReportDistanceRow> distances;
    float tolerance = 0.05f;       // mm
    float warn_fraction = 0.7f;
    bool operator==(const ReportContent&) const = default;
};

// --- Texts shared by the writers
// The signed deviation with four decimals; without one "çerçeveli" for a framed point, else "-".
[[nodiscard]] std::string point_deviation_text(const ReportPointRow& row);
// Four decimals with a decimal comma: 0.05 → "0,0500", −12.34567 → "-12,3457".
[[nodiscard]] std::string format_decimal_comma(float value);
// The same with the decimal mark of the interface language: a point in English, a comma in Turkish
// and German.
[[nodiscard]] std::string format_report_decimal(float value);
// A number of a report in any of its files: `decimals` decimals with the interface language's
// decimal mark, rounded (never cut) to the digits shown; the signed form always writes its sign.
[[nodiscard]] std::string report_fixed_text(float value, int decimals);
[[nodiscard]] std::string report_signed_text(float value, int decimals);
// The CSV field separator that goes with that mark: "," beside a decimal point, ";" beside a comma.
[[nodiscard]] char report_csv_separator();
// How far a deviation lies beyond the band ±tolerance, with its sign; 0 inside the band, NaN for NaN.
[[nodiscard]] float deviation_beyond_tolerance(float deviation, float tolerance);

// --- Building the content
// The file name of a path as UTF-8 text (ill-formed bytes as U+FFFD): reports name the model and the
// results file, never the folders of the user's disk.
[[nodiscard]] std::string report_file_name(std::string_view path_text);
// "{name} ({control_unit})", or "-" without a machine.
[[nodiscard]] std::string report_machine_text(const Machine* machine);
// The lines of the best-fit summary: mode, part shift (where the fit moves the work offset's zero
// point, the same shift the results window shows), rotation, RMS before and after, and the
// undetermined degrees of freedom when there are any.
[[nodiscard]] std::vector<std::string> report_fit_lines(const BestFitResult& fit, bool show_fit_deviations);
