/*
 * Formats the numbers, names and summary lines that go into a report. Numbers are rendered with a
 * decimal point first, and the point is then swapped for a comma unless the interface language is
 * number 1. The CSV separator is chosen by the same language test, and the two must change
 * together: a comma used as both decimal mark and separator would split one number into two
 * fields.
 */
#include "results/report_export_content.h"

#include "basics/number_text.h"
#include "i18n/translate.h"
#include "machine/machine.h"
#include "machine/sample_machines.h"
#include "results/best_fit.h"
#include "results/report_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

const char* fit_mode_name(BestFitMode mode) {
    switch (mode) {
    case BestFitMode::Translation: return "Öteleme";
    case BestFitMode::XyAndC: return "XY + C dönme";
    case BestFitMode::Full: return "Tam (6 serbestlik)";
    case BestFitMode::ThreeTwoOne: return "3-2-1 (düzlem-çizgi-nokta)";
    }
    return "";
}

} // namespace

std::string point_deviation_text(const ReportPointRow& row) {
    if (row.deviation) return report_signed_text(*row.deviation, 4);
    return row.framed ? "çerçeveli" : "-";
}

std::string format_decimal_comma(float value) {
    std::string text = fixed_text(value, 4);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string format_report_decimal(float value) { return report_fixed_text(value, 4); }

namespace {

std::string with_report_decimal_mark(std::string text) {
    // Every point in the text is replaced, so only a bare number may be passed in, not a sentence
    // or a file name.
    if (current_language() != 1) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

} // namespace

std::string report_fixed_text(float value, int decimals) { return with_report_decimal_mark(fixed_text(value, decimals)); }

std::string report_signed_text(float value, int decimals) {
    return with_report_decimal_mark(signed_fixed_text(value, decimals));
}

char report_csv_separator() { return current_language() == 1 ? ',' : ';'; }

float deviation_beyond_tolerance(float deviation, float tolerance) {
    const float band = std::fabs(tolerance);
    const float size = std::fabs(deviation);
    // This has to come before the next test, which is also true for NaN and would report an
    // unusable deviation as 0, that is, inside the band.
    if (std::isnan(deviation)) return deviation;
    if (!(size > band)) return 0.0f;
    // Deviation -0.08 with tolerance 0.05 gives -0.03. The sign of the tolerance does not matter,
    // since its magnitude is used.
    return std::copysign(size - band, deviation);
}

std::string report_file_name(std::string_view path_text) {
    // Both separators are accepted whatever the platform, so "parts\ring.stp" gives "ring.stp" on
    // Linux too. A path ending in a separator gives an empty name.
    const std::size_t slash = path_text.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path_text : path_text.substr(slash + 1);
    return utf8_lossy(name);
}

std::string report_machine_text(const Machine* machine) {
    if (!machine) return "-";
    return fmt::format("{} ({})", shown_machine_name(machine->name), machine->control_unit);
}

std::vector<std::string> report_fit_lines(const BestFitResult& fit, bool show_fit_deviations) {
    const Vec3 shift = work_offset_shift(fit);
    std::vector<std::string> lines{
        fmt::format("Kip: {}{}", fit_mode_name(fit.mode), show_fit_deviations ? " (sapmalar fit sonrası)" : ""),
        fmt::format("İş ofseti sıfırının kayması: X {}  Y {}  Z {} mm", report_signed_text(shift.x, 4), report_signed_text(shift.y, 4),
                    report_signed_text(shift.z, 4)),
        fmt::format("Dönme: A {}°  B {}°  C {}°", report_signed_text(fit.angle_a, 4), report_signed_text(fit.angle_b, 4),
                    report_signed_text(fit.angle_c, 4)),
        fmt::format("RMS sapma: önce {} mm, sonra {} mm", report_fixed_text(fit.rms_before, 4), report_fixed_text(fit.rms_after, 4)),
    };
    // The list therefore has four or five lines, and a layout must not count on a fixed number.
    if (!fit.undetermined.empty()) lines.push_back(fmt::format("Belirlenemeyen: {}", fmt::join(fit.undetermined, ", ")));
    return lines;
}
