#include "results/csv_report.h"

#include "results/result_status.h"

#include <fmt/format.h>

#include <optional>

namespace {

std::string optional_number(std::optional<float> value) {
    return value ? format_decimal_comma(*value) : std::string();
}

std::vector<std::string> point_cells(const ReportPointRow& row, float tolerance) {
    std::vector<std::string> cells{fmt::format("{}", row.number), fmt::format("#{}", row.point_id)};
    for (const Vec3& v : {row.nominal, row.measured}) {
        cells.push_back(format_decimal_comma(v.x));
        cells.push_back(format_decimal_comma(v.y));
        cells.push_back(format_decimal_comma(v.z));
    }
    if (row.deviation) {
        cells.push_back(format_decimal_comma(*row.deviation));
        cells.push_back(format_decimal_comma(deviation_beyond_tolerance(*row.deviation, tolerance)));
    } else {
        cells.push_back(point_deviation_text(row));
        cells.emplace_back();
    }
    cells.emplace_back(result_status_label(row.status));
    return cells;
}

std::vector<std::string> feature_cells(const ReportFeatureRow& row) {
    return {
        csv_text_cell(row.name),
        csv_text_cell(row.kind),
        optional_number(row.nominal),
        optional_number(row.measured),
        optional_number(row.deviation),
        row.form ? csv_text_cell(row.form->name) : std::string(),
        row.form ? format_decimal_comma(row.form->value) : std::string(),
        optional_number(row.position),
        row.limits_shown ? format_decimal_comma(row.lower) : std::string(),
        row.limits_shown ? format_decimal_comma(row.upper) : std::string(),
        optional_number(row.form_limit),
        std::string(result_status_label(row.status)),
    };
}

} // namespace

std::string csv_text_cell(std::string_view text) {
    if (text.empty() || text == "-") return std::string(text);
    const char first = text.front();
    if (first == '=' || first == '+' || first == '-' || first == '@') return "'" + std::string(text);
    return std::string(text);
}

void csv_push_row(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ';';
        const std::string& cell = cells[i];
        if (cell.find_first_of("\";\r\n") == std::string::npos) {
            out += cell;
            continue;
        }
        out += '"';
        for (char c : cell) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

std::string write_csv_report(const ReportContent& content) {
    std::string out = "\xEF\xBB\xBF";
    csv_push_row(out, {csv_text_cell(content.title)});
    csv_push_row(out, {"Tarih", csv_text_cell(content.date_text)});
    csv_push_row(out, {"Makine", csv_text_cell(content.machine_text)});
    csv_push_row(out, {"Model", csv_text_cell(content.model_text)});
    csv_push_row(out, {"Sonuç dosyası", csv_text_cell(content.results_file)});
    csv_push_row(out, {"Tolerans ±mm", format_decimal_comma(content.tolerance)});
    for (const std::string& line : content.fit_lines) csv_push_row(out, {"Hizalama", csv_text_cell(line)});
    out += "\r\n";
    csv_push_row(out, {"No", "Nokta", "Nom X", "Nom Y", "Nom Z", "Ölç X", "Ölç Y", "Ölç Z", "Sapma (normal yönünde)", "Tol. dışı", "Durum"});
    for (const ReportPointRow& row : content.points) csv_push_row(out, point_cells(row, content.tolerance));
    if (!content.features.empty()) {
        out += "\r\n";
        csv_push_row(out, {"Özellik", "Tür", "Nominal", "Ölçülen (nokta fiti)", "Sapma", "Form", "Form değeri", "Konum", "Alt tol",
                           "Üst tol", "Form sınırı", "Durum"});
        for (const ReportFeatureRow& row : content.features) csv_push_row(out, feature_cells(row));
    }
    if (!content.diameters.empty()) {
        out += "\r\n";
        csv_push_row(out, {"Çap No", "Nominal", "Ölçülen (tezgâh, ilk 3 dokunuş)", "Fark", "Durum"});
        for (const ReportDiameterRow& row : content.diameters) {
            csv_push_row(out, {fmt::format("{}", row.number), format_decimal_comma(row.nominal),
                               format_decimal_comma(row.measured), format_decimal_comma(row.deviation),
                               std::string(result_status_label(row.status))});
        }
    }
    if (!content.distances.empty()) {
        out += "\r\n";
        csv_push_row(out, {"Mesafe No", "Değer"});
        for (const ReportDistanceRow& row : content.distances) {
            csv_push_row(out, {fmt::format("{}", row.number), format_decimal_comma(row.value)});
        }
    }
    return out;
}
