/*
 * Builds the measurement report as one CSV string: a block of header lines, the point table, then
 * tables for features, diameters and distances where there are any. write_csv_report walks through
 * the content in that order, helpers turn each row into cells, and csv_push_row does all
 * separating and quoting. Free text passes through csv_text_cell first, while formatted numbers go
 * in directly. Cell order must match the column titles, since nothing else ties them together.
 */
#include "results/csv_report.h"

#include "i18n/translate.h"
#include "results/result_status.h"

#include <fmt/format.h>

#include <optional>

namespace {

// A missing value becomes an empty cell, so that it cannot be mistaken for a measured zero.
std::string optional_number(std::optional<float> value) {
    return value ? format_report_decimal(*value) : std::string();
}

// Yields eleven cells in the order of the point table's titles.
std::vector<std::string> point_cells(const ReportPointRow& row, float tolerance) {
    std::vector<std::string> cells{fmt::format("{}", row.number), fmt::format("#{}", row.plan_number)};
    for (const Vec3& v : {row.nominal, row.measured}) {
        cells.push_back(format_report_decimal(v.x));
        cells.push_back(format_report_decimal(v.y));
        cells.push_back(format_report_decimal(v.z));
    }
    if (row.deviation) {
        cells.push_back(format_report_decimal(*row.deviation));
        cells.push_back(format_report_decimal(deviation_beyond_tolerance(*row.deviation, tolerance)));
    } else {
        cells.push_back(tr(point_deviation_text(row)));
        // The empty excess cell keeps the status under its own title when there is no deviation.
        cells.emplace_back();
    }
    cells.push_back(tr(result_status_label(row.status)));
    return cells;
}

// Yields twelve cells in the order of the feature titles. Absent values leave empty cells instead
// of being skipped, which would shift the later columns.
std::vector<std::string> feature_cells(const ReportFeatureRow& row) {
    return {
        csv_text_cell(given_name(row.name)),
        csv_text_cell(tr(row.kind)),
        optional_number(row.nominal),
        optional_number(row.measured),
        optional_number(row.deviation),
        row.form ? csv_text_cell(tr(row.form->name)) : std::string(),
        row.form ? format_report_decimal(row.form->value) : std::string(),
        optional_number(row.position),
        row.limits_shown ? format_report_decimal(row.lower) : std::string(),
        row.limits_shown ? format_report_decimal(row.upper) : std::string(),
        optional_number(row.form_limit),
        tr(result_status_label(row.status)),
    };
}

std::vector<std::string> translated(std::initializer_list<const char*> titles) {
    std::vector<std::string> cells;
    for (const char* title : titles) cells.push_back(tr(title));
    return cells;
}

} // namespace

std::string csv_text_cell(std::string_view text) {
    // The empty check also protects the front() call below. A lone "-" passes unchanged.
    if (text.empty() || text == "-") return std::string(text);
    const char first = text.front();
    // What starts a formula in common spreadsheet programs, the tab and carriage return included.
    if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r') {
        // The leading apostrophe makes the cell plain text: "=A1" becomes "'=A1". A negative
        // number such as "-0.02" would be changed as well, which is why formatted numbers do not
        // come through here.
        return "'" + std::string(text);
    }
    return std::string(text);
}

void csv_push_row(std::string& out, const std::vector<std::string>& cells) {
    const char separator = report_csv_separator();
    // The closing zero is needed because find_first_of reads the set as a C string. The separator
    // belongs to the set since a cell containing it would otherwise split in two.
    const char quoted[] = {'"', separator, '\r', '\n', '\0'};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += separator;
        const std::string& cell = cells[i];
        if (cell.find_first_of(quoted) == std::string::npos) {
            out += cell;
            continue;
        }
        out += '"';
        for (char c : cell) {
            // A quote inside a quoted cell is doubled. With ';' as separator, the cell a"b;c is
            // written as "a""b;c".
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

std::string write_csv_report(const ReportContent& content) {
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show the
    // Turkish letters correctly. It has to be the very first bytes of the output.
    std::string out = "\xEF\xBB\xBF";
    csv_push_row(out, {csv_text_cell(tr(content.title))});
    csv_push_row(out, {tr("Tarih"), csv_text_cell(content.date_text)});
    csv_push_row(out, {tr("Makine"), csv_text_cell(content.machine_text)});
    csv_push_row(out, {tr("Model"), csv_text_cell(content.model_text)});
    csv_push_row(out, {tr("Sonuç dosyası"), csv_text_cell(content.results_file)});
    csv_push_row(out, {tr("Tolerans ±mm"), format_report_decimal(content.tolerance)});
    // Translated first and checked afterwards, because the translation decides which character the
    // cell starts with.
    for (const std::string& line : content.fit_lines) csv_push_row(out, {tr("Hizalama"), csv_text_cell(tr(line))});
    // A blank line separates the tables. The point titles follow even when there are no points,
    // whereas the later tables are left out entirely when empty.
    out += "\r\n";
    csv_push_row(out, translated({"No", "Nokta", "Nom X", "Nom Y", "Nom Z", "Ölç X", "Ölç Y", "Ölç Z", "Sapma (normal yönünde)", "Tol. dışı", "Durum"}));
    for (const ReportPointRow& row : content.points) csv_push_row(out, point_cells(row, content.tolerance));
    if (!content.features.empty()) {
        out += "\r\n";
        csv_push_row(out, translated({"Özellik", "Tür", "Nominal", "Ölçülen (nokta fiti)", "Sapma", "Form", "Form değeri", "Konum",
                                      "Alt tol", "Üst tol", "Form sınırı", "Durum"}));
        for (const ReportFeatureRow& row : content.features) csv_push_row(out, feature_cells(row));
    }
    if (!content.diameters.empty()) {
        out += "\r\n";
        csv_push_row(out, translated({"Çap No", "Nominal", "Ölçülen (tezgâh, ilk 3 dokunuş)", "Fark", "Durum"}));
        for (const ReportDiameterRow& row : content.diameters) {
            csv_push_row(out, {fmt::format("{}", row.number), format_report_decimal(row.nominal),
                               format_report_decimal(row.measured), format_report_decimal(row.deviation),
                               tr(result_status_label(row.status))});
        }
    }
    if (!content.distances.empty()) {
        out += "\r\n";
        csv_push_row(out, translated({"Mesafe No", "Değer"}));
        for (const ReportDistanceRow& row : content.distances) {
            csv_push_row(out, {fmt::format("{}", row.number), format_report_decimal(row.value)});
        }
    }
    return out;
}
