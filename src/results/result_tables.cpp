/*
 * Formats evaluated points, features and statistics into finished cell texts, colours and edit
 * flags, one table row per call. Judging stays with classify_deviation and feature_status; here
 * their result is only paired with the texts of the same record. A value that is absent becomes a
 * dash, so a cell tells a missing number from a zero.
 */
#include "results/result_tables.h"

#include "app/app_state.h"
#include "basics/number_text.h"

#include <fmt/format.h>

#include <cmath>

namespace {

std::string xyz_text(Vec3 v) { return fmt::format("{} {} {}", fixed_text(v.x, 3), fixed_text(v.y, 3), fixed_text(v.z, 3)); }

std::string signed_text(float value) { return signed_fixed_text(value, 4); }

std::string value_or_dash(std::optional<float> value) {
    return value ? fixed_text(*value, 4) : std::string(dash_cell);
}

// sign(d) × (|d| − t) beyond the band, 0 inside it; NaN stays NaN.
float beyond_band(float deviation, float tolerance) {
    if (std::isnan(deviation)) return deviation;
    if (std::abs(deviation) <= tolerance) return 0.0f;
    // copysign gives the excess the side of the deviation: −0.08 against t = 0.05 gives −0.03.
    return std::copysign(std::abs(deviation) - tolerance, deviation);
}

std::string form_and_position_text(const FeatureResult& row) {
    std::string text;
    if (row.form) text = fmt::format("{} {}", row.form->name, fixed_text(row.form->value, 4));
    // Appended with its own separator, so a row with a position but no form starts with the two
    // blanks and the dot.
    if (row.position) text += fmt::format("  · konum {}", fixed_text(*row.position, 4));
    return text;
}

}  // namespace

PointTableRow point_table_row(const PointResult& row, GeneralBand band) {
    PointTableRow out;
    out.status = classify_deviation(row.shown_deviation, band);
    out.number = fmt::format("{}", row.number);
    out.point = fmt::format("#{}", row.plan_number);
    out.nominal = xyz_text(row.nominal);
    out.measured = xyz_text(row.measured);
    // The excess is measured from the shown deviation, the value the status was judged by, so the
    // three cells agree while the best-fit view is on.
    if (const auto d = row.shown_deviation) {
        out.deviation = signed_text(*d);
        const float beyond = beyond_band(*d, band.tolerance);
        // Inside the band beyond_band returns exactly 0, which prints as a bare "0" instead of a
        // signed number with four decimals.
        out.beyond = beyond == 0.0f ? "0" : signed_text(beyond);
    } else {
        out.deviation = row.framed ? "çerçeveli" : dash_cell;
        out.beyond = dash_cell;
    }
    return out;
}

FeatureTableRow feature_table_row(const AppStateRes& state, const FeatureResult& row) {
    const GeneralBand general = general_band(state);
    FeatureTableRow out;
    out.key = feature_tol_key(row);
    out.band = feature_band(state.feature_tols, row, general);
    // The limits come from the feature's own band, while the warning share is the general one.
    out.status = feature_status(row, out.band, general.warn_fraction);
    out.name = row.name;
    out.kind = row.kind;
    out.nominal = value_or_dash(row.nominal);
    out.measured = value_or_dash(row.measured);
    out.deviation = row.nominal && row.measured ? signed_text(*row.measured - *row.nominal) : std::string(dash_cell);
    out.limits_editable = row.nominal.has_value();
    out.form_limit_editable = row.form.has_value();
    out.form_and_position = form_and_position_text(row);
    return out;
}

std::optional<Rgb> cpk_rgb(std::optional<float> cpk) {
    if (!cpk) return std::nullopt;
    if (*cpk < 1.0f) return Rgb{224, 90, 78};
    if (*cpk < 1.33f) return Rgb{220, 160, 30};
    return Rgb{95, 191, 122};
}

SpcTableRow spc_table_row(const SpcStats& stats) {
    const auto two_decimals = [](std::optional<float> v) { return v ? fixed_text(*v, 2) : std::string(dash_cell); };
    // Filled by position, so the order here must follow the members of SpcTableRow.
    return {stats.key,
            fmt::format("{}", stats.n),
            signed_text(stats.mean),
            fixed_text(stats.sigma, 4),
            two_decimals(stats.cp),
            two_decimals(stats.cpk),
            cpk_rgb(stats.cpk)};
}

std::string history_label(std::size_t runs) { return fmt::format("Geçmiş: {} ölçüm", runs); }
