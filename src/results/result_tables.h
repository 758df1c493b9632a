// The cell texts and colours of the results window's three tables (points, features, statistics),
// computed without the window so that they can be checked headless. Texts are Turkish source texts;
// the window passes them through tr. A dash cell is "—".
#pragma once
#include "results/feature_evaluation.h"
#include "results/feature_tolerance.h"
#include "results/result_matching.h"
#include "results/result_status.h"
#include "results/spc_stats.h"

#include <optional>
#include <string>

struct AppStateRes;

inline constexpr std::string_view dash_cell = "—";

// --- Point table: "No", "Nokta", "Nominal (X Y Z)", "Ölçülen (X Y Z)", "Sapma", "Tol. dışı", "Durum"
struct PointTableRow {
    ResultStatus status = ResultStatus::Unknown;  // colours "Sapma", "Tol. dışı" and "Durum"
    std::string number;      // the point's number in the machine report
    std::string point;       // "#{}" with the matched point's number in the plan
    std::string nominal;     // "x y z", three decimals
    std::string measured;
    std::string deviation;   // signed, four decimals; "çerçeveli" or "—" without one
    std::string beyond;      // how far beyond ±t, signed; "0" inside the band; "—" without a deviation
    bool operator==(const PointTableRow&) const = default;
};
[[nodiscard]] PointTableRow point_table_row(const PointResult& row, GeneralBand band);

// --- Feature table: "Özellik", "Tür", "Nominal", "Ölçülen", "Sapma", "Alt tol", "Üst tol",
// "Form / konum", "Form sınırı", "Durum"
struct FeatureTableRow {
    std::string key;          // feature_tol_key
    ResultStatus status = ResultStatus::Unknown;
    FeatureBand band;         // the working values of the limit drags
    std::string name;
    std::string kind;
    std::string nominal;      // four decimals or "—"
    std::string measured;
    std::string deviation;    // measured − nominal, signed, or "—"
    bool limits_editable = false;      // the row has a nominal: lower and upper are drag values
    bool form_limit_editable = false;  // the row has a form value: the form limit is a drag value
    std::string form_and_position;     // "{form} {value}" and/or "  · konum {position}"
    bool operator==(const FeatureTableRow&) const = default;
};
[[nodiscard]] FeatureTableRow feature_table_row(const AppStateRes& state, const FeatureResult& row);

// --- Statistics table: "Özellik / nokta", "n", "Ortalama", "σ", "Cp", "Cpk"
struct SpcTableRow {
    std::string key;
    std::string n;
    std::string mean;   // signed, four decimals
    std::string sigma;  // four decimals
    std::string cp;     // two decimals or "—"
    std::string cpk;
    std::optional<Rgb> cpk_color;  // nothing: the weak text colour
    bool operator==(const SpcTableRow&) const = default;
};
[[nodiscard]] SpcTableRow spc_table_row(const SpcStats& stats);
// Cpk below 1.0 red, below 1.33 orange, else green; nothing without a Cpk.
[[nodiscard]] std::optional<Rgb> cpk_rgb(std::optional<float> cpk);

// "Geçmiş: {} ölçüm"
[[nodiscard]] std::string history_label(std::size_t runs);
