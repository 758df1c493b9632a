#include "results/report_export_content.h"

#include "machine/machine.h"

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
    if (row.deviation) return fmt::format("{:+.4f}", *row.deviation);
    return row.framed ? "çerçeveli" : "-";
}

std::string format_decimal_comma(float value) {
    std::string text = fmt::format("{:.4f}", value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

float deviation_beyond_tolerance(float deviation, float tolerance) {
    const float band = std::fabs(tolerance);
    const float size = std::fabs(deviation);
    if (std::isnan(deviation)) return deviation;
    if (!(size > band)) return 0.0f;
    return std::copysign(size - band, deviation);
}

std::string report_machine_text(const Machine* machine) {
    if (!machine) return "-";
    return fmt::format("{} ({})", machine->name, machine->control_unit);
}

std::vector<std::string> report_fit_lines(const BestFitResult& fit, bool show_fit_deviations) {
    std::vector<std::string> lines{
        fmt::format("Kip: {}{}", fit_mode_name(fit.mode), show_fit_deviations ? " (sapmalar fit sonrası)" : ""),
        fmt::format("Parça kayması: X {:+.4f}  Y {:+.4f}  Z {:+.4f} mm", fit.translation.x, fit.translation.y,
                    fit.translation.z),
        fmt::format("Dönme: A {:+.4f}°  B {:+.4f}°  C {:+.4f}°", fit.angle_a, fit.angle_b, fit.angle_c),
        fmt::format("RMS sapma: önce {:.4f} mm, sonra {:.4f} mm", fit.rms_before, fit.rms_after),
    };
    if (!fit.undetermined.empty()) lines.push_back(fmt::format("Belirlenemeyen: {}", fmt::join(fit.undetermined, ", ")));
    return lines;
}
