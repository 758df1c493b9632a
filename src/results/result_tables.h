// The cell texts and colours of the results window's three tables (points, features, statistics),
// computed without the window so that they can be checked headless. Words are Turkish source texts
// the window passes through tr; numbers are written with a point; a feature's name is drawn as it
// stands. A dash cell is "—". The column titles below are the window's, in its order.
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

// --- Point table: "No", "Nokta", "Durum", "Nominal (X Y Z)", "Ölçülen (X Y Z)",
// "Sapma (normal yönünde)", "Tol. dışı"; the first three stay in view when the rest scroll.
struct PointTableRow {
    ResultStatus status = ResultStatus::Unknown;  // "Durum" (its label), and colours it, "Sapma" and "Tol. dışı"
    std::string number;      // "No": the point number of the report line
    std::string point;       // "Nokta": "#{}" with the matched point's number in the plan
    std::string nominal;     // "Nominal (X Y Z)": the plan point, "x y z", three decimals
    std::string measured;    // "Ölçülen (X Y Z)": as the report gives it, "x y z", three decimals
    std::string deviation;   // "Sapma (normal yönünde)": measured − nominal along the point's unit normal,
                             // signed, four decimals; "çerçeveli" for a framed point not turned back, else "—"
    std::string beyond;      // "Tol. dışı": how far beyond ±t, signed; "0" inside the band; "—" without a deviation
    bool operator==(const PointTableRow&) const = default;
};
[[nodiscard]] PointTableRow point_table_row(const PointResult& row, GeneralBand band);

// --- Feature table: "Özellik", "Durum", "Tür", "Nominal", "Ölçülen (nokta fiti)", "Sapma", "Alt tol",
// "Üst tol", "Form / konum", "Form sınırı"; the first two stay in view when the rest scroll.
struct FeatureTableRow {
    std::string key;          // feature_tol_key: the row's entry in the feature tolerances
    ResultStatus status = ResultStatus::Unknown;  // "Durum" (its label), and colours it and "Sapma"
    FeatureBand band;         // "Alt tol", "Üst tol", "Form sınırı": the working values of their drags
    std::string name;         // "Özellik": the feature's name, as it stands
    std::string kind;         // "Tür": "Delik çapı", "Düzlem", "İç genişlik" …
    std::string nominal;      // "Nominal": mm, four decimals, or "—"
    std::string measured;     // "Ölçülen (nokta fiti)": fitted to the measured points, four decimals, or "—"
    std::string deviation;    // "Sapma": measured − nominal, signed, or "—"
    bool limits_editable = false;      // the row has a nominal: lower and upper are drag values
    bool form_limit_editable = false;  // the row has a form value: the form limit is a drag value
    std::string form_and_position;     // "Form / konum": "{form} {value}" and/or "  · konum {position}"
    bool operator==(const FeatureTableRow&) const = default;
};
[[nodiscard]] FeatureTableRow feature_table_row(const AppStateRes& state, const FeatureResult& row);

// --- Statistics table: "Özellik / nokta", "n", "Ortalama", "σ", "Cp", "Cpk"; the first stays in view.
struct SpcTableRow {
    std::string key;    // "Özellik / nokta": "Nokta {plan number}" or "{feature name} ({kind})"
    std::string n;      // "n": the samples in the history
    std::string mean;   // "Ortalama": of the samples, mm, signed, four decimals
    std::string sigma;  // "σ": their sample standard deviation, four decimals
    std::string cp;     // "Cp": two decimals or "—"
    std::string cpk;    // "Cpk": two decimals or "—"
    std::optional<Rgb> cpk_color;  // nothing: the weak text colour
    bool operator==(const SpcTableRow&) const = default;
};
[[nodiscard]] SpcTableRow spc_table_row(const SpcStats& stats);
// Cpk below 1.0 red, below 1.33 orange, else green; nothing without a Cpk.
[[nodiscard]] std::optional<Rgb> cpk_rgb(std::optional<float> cpk);

// "Geçmiş: {} ölçüm"
[[nodiscard]] std::string history_label(std::size_t runs);
