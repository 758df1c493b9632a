/*
 * Lays out a measurement report as rows of styled cells and hands them to the workbook writer. A
 * block of labelled facts comes first, then the point table, then the feature, diameter and
 * distance tables, each of these three only if it has rows. The row helpers fill cells by
 * position, so their order must match the header titles written here. Labels and titles pass
 * through translation, while machine, model and file texts go in as they are.
 */
#include "results/xlsx_report.h"

#include "i18n/translate.h"
#include "results/result_status.h"

#include <fmt/format.h>

#include <optional>

namespace {

XlsxStyle status_style(ResultStatus status) {
    switch (status) {
    case ResultStatus::Pass: return XlsxStyle::Pass;
    case ResultStatus::Warning: return XlsxStyle::Warning;
    case ResultStatus::Fail: return XlsxStyle::Fail;
    case ResultStatus::Unknown: return XlsxStyle::Plain;
    }
    // Reached only by a value outside the enumerators; the switch has no default case.
    return XlsxStyle::Plain;
}

XlsxCell status_cell(ResultStatus status) { return xlsx_text(tr(result_status_label(status)), status_style(status)); }

XlsxCell empty_cell() { return xlsx_text(""); }

// A missing value still takes up a cell, so the columns after it stay under their titles.
XlsxCell optional_number(std::optional<float> value) { return value ? xlsx_number(*value) : empty_cell(); }

XlsxRow labelled(std::string_view label, XlsxCell value) { return {xlsx_text(tr(label), XlsxStyle::Bold), std::move(value)}; }

XlsxRow header_row(std::initializer_list<const char*> titles) {
    XlsxRow row;
    for (const char* title : titles) row.push_back(xlsx_text(tr(title), XlsxStyle::Bold));
    return row;
}

// Gives 11 cells, matching the 11 titles of the point header, whether or not the point has a
// deviation.
XlsxRow point_row(const ReportPointRow& point, float tolerance) {
    XlsxRow row{xlsx_integer(point.number), xlsx_text(fmt::format("#{}", point.plan_number))};
    for (const Vec3& v : {point.nominal, point.measured}) {
        row.push_back(xlsx_number(v.x));
        row.push_back(xlsx_number(v.y));
        row.push_back(xlsx_number(v.z));
    }
    if (point.deviation) {
        row.push_back(xlsx_number(*point.deviation));
        row.push_back(xlsx_number(deviation_beyond_tolerance(*point.deviation, tolerance)));
    } else {
        // Without a deviation, its column holds a translated text instead of a number, and the
        // out-of-tolerance column is left blank to keep the status in the last place.
        row.push_back(xlsx_text(tr(point_deviation_text(point))));
        row.push_back(empty_cell());
    }
    row.push_back(status_cell(point.status));
    return row;
}

// Gives 12 cells in the order of the feature header. Form name and form value are filled or left
// blank together, and so are the two limits, which depend on limits_shown rather than on their
// values.
XlsxRow feature_row(const ReportFeatureRow& feature) {
    return {
        xlsx_text(given_name(feature.name)),
        xlsx_text(tr(feature.kind)),
        optional_number(feature.nominal),
        optional_number(feature.measured),
        optional_number(feature.deviation),
        feature.form ? xlsx_text(tr(feature.form->name)) : empty_cell(),
        feature.form ? xlsx_number(feature.form->value) : empty_cell(),
        optional_number(feature.position),
        feature.limits_shown ? xlsx_number(feature.lower) : empty_cell(),
        feature.limits_shown ? xlsx_number(feature.upper) : empty_cell(),
        optional_number(feature.form_limit),
        status_cell(feature.status),
    };
}

} // namespace

XlsxReportSheet xlsx_report_sheet(const ReportContent& content) {
    XlsxReportSheet sheet;
    std::vector<XlsxRow>& rows = sheet.rows;
    rows.push_back({xlsx_text(tr(content.title), XlsxStyle::Bold)});
    // A date of 0 means there is no numeric date, and the report's date text is written instead.
    rows.push_back(labelled("Tarih", content.date_yyyymmdd ? xlsx_date(content.date_yyyymmdd) : xlsx_text(content.date_text)));
    rows.push_back(labelled("Makine", xlsx_text(content.machine_text)));
    rows.push_back(labelled("Model", xlsx_text(content.model_text)));
    rows.push_back(labelled("Sonuç dosyası", xlsx_text(content.results_file)));
    rows.push_back(labelled("Tolerans ±mm", xlsx_number(content.tolerance)));
    // Each fit line gets its own row, so the rows below it have no fixed position.
    for (const std::string& line : content.fit_lines) rows.push_back(labelled("Hizalama", xlsx_text(tr(line))));
    rows.emplace_back();
    rows.push_back(header_row({"No", "Nokta", "Nom X", "Nom Y", "Nom Z", "Ölç X", "Ölç Y", "Ölç Z", "Sapma (normal yönünde)", "Tol. dışı", "Durum"}));
    // Taken right after the header is added, so the size is the header's row number counted from
    // 1. Without fit lines it is 8: the title, five labelled rows, a blank row and the header. Two
    // fit lines make it 10.
    sheet.point_header_row = rows.size();
    for (const ReportPointRow& point : content.points) rows.push_back(point_row(point, content.tolerance));
    if (!content.features.empty()) {
        rows.emplace_back();
        rows.push_back(header_row({"Özellik", "Tür", "Nominal", "Ölçülen (nokta fiti)", "Sapma", "Form", "Form değeri", "Konum",
                                   "Alt tol", "Üst tol", "Form sınırı", "Durum"}));
        for (const ReportFeatureRow& feature : content.features) rows.push_back(feature_row(feature));
    }
    if (!content.diameters.empty()) {
        rows.emplace_back();
        rows.push_back(header_row({"Çap No", "Nominal", "Ölçülen (tezgâh, ilk 3 dokunuş)", "Fark", "Durum"}));
        for (const ReportDiameterRow& d : content.diameters) {
            rows.push_back({xlsx_integer(d.number), xlsx_number(d.nominal), xlsx_number(d.measured),
                            xlsx_number(d.deviation), status_cell(d.status)});
        }
    }
    if (!content.distances.empty()) {
        rows.emplace_back();
        rows.push_back(header_row({"Mesafe No", "Değer"}));
        for (const ReportDistanceRow& d : content.distances) rows.push_back({xlsx_integer(d.number), xlsx_number(d.value)});
    }
    return sheet;
}

std::string write_xlsx_report(const ReportContent& content) {
    const XlsxReportSheet sheet = xlsx_report_sheet(content);
    // The Turkish sheet keeps the name it always had, in plain letters.
    const bool english = current_language() == 1;
    // Language 0 uses the fixed sheet name and the others a translated one; the date pattern
    // changes only for language 1.
    return write_xlsx_workbook(sheet.rows, sheet.point_header_row,
                               {current_language() == 0 ? "Olcum" : tr("Ölçüm"), english ? "yyyy-mm-dd" : "dd.mm.yyyy"});
}
