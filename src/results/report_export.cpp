/*
 * Turns the application state into one format-neutral ReportContent and hands that to the PDF,
 * XLSX or CSV writer. The general tolerance band is read once per report and shared by points,
 * diameters and features, so they are judged by the same settings. An export asks for the target,
 * builds the content, renders it to bytes in memory and then writes the file, logging the outcome.
 * Several functions index report_formats by the enum value, so the table rows must stay in the
 * order of the enumerators.
 */
#include "results/report_export.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "app/project_files.h"
#include "basics/os_error_text.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"
#include "results/csv_report.h"
#include "results/feature_evaluation.h"
#include "results/feature_tolerance.h"
#include "results/pdf_report.h"
#include "results/report_export_date.h"
#include "results/result_matching.h"
#include "results/result_status.h"
#include "results/xlsx_report.h"

#include <fmt/format.h>

namespace {

// Text and status both come from the shown deviation, so a row cannot print one value and be
// classified by another when the view switches to fitted deviations.
std::vector<ReportPointRow> point_rows(const AppStateRes& state, GeneralBand band) {
    std::vector<ReportPointRow> rows;
    for (const PointResult& result : apply_fit_to_results(state)) {
        rows.push_back(ReportPointRow{
            .deviation = result.shown_deviation,
            .number = result.number,
            .plan_number = result.plan_number,
            .nominal = result.nominal,
            .measured = result.measured,
            .framed = result.framed,
            .status = classify_deviation(result.shown_deviation, band),
        });
    }
    return rows;
}

// The limits come from the feature's own band, while the warning fraction is taken from the
// general one. The deviation needs both values: nominal 20.00 and measured 20.03 give +0.03. The
// limits depend on the nominal alone, so a feature that has a nominal but no measured value still
// shows them.
ReportFeatureRow feature_row(const FeatureResult& result, const std::vector<FeatureTol>& tolerances, GeneralBand general) {
    const FeatureBand band = feature_band(tolerances, result, general);
    ReportFeatureRow row;
    row.name = result.name;
    row.kind = std::string(result.kind);
    if (result.form) row.form = ReportFeatureForm{std::string(result.form->name), result.form->value};
    row.nominal = result.nominal;
    row.measured = result.measured;
    if (result.nominal && result.measured) row.deviation = *result.measured - *result.nominal;
    row.position = result.position;
    row.form_limit = band.form_limit;
    row.limits_shown = result.nominal.has_value();
    row.lower = band.lower;
    row.upper = band.upper;
    row.status = feature_status(result, band, general.warn_fraction);
    return row;
}

// The row is filled by position, so the order here has to match the members of ReportDiameterRow.
// Swapping two of the floats would still compile and put values in the wrong columns.
std::vector<ReportDiameterRow> diameter_rows(const MeasurementRun& run, GeneralBand band) {
    std::vector<ReportDiameterRow> rows;
    for (const MeasuredDiameter& d : run.diameters) {
        rows.push_back({d.n, d.nominal, d.measured, d.deviation, classify_deviation(d.deviation, band)});
    }
    return rows;
}

std::vector<ReportDistanceRow> distance_rows(const MeasurementRun& run) {
    std::vector<ReportDistanceRow> rows;
    for (const MeasuredDistance& d : run.distances) rows.push_back({d.n, d.value});
    return rows;
}

} // namespace

ReportContent build_report_content(const AppStateRes& state, std::uint32_t date_yyyymmdd) {
    const GeneralBand band = general_band(state);
    ReportContent content;
    content.tolerance = band.tolerance;
    content.warn_fraction = band.warn_fraction;
    content.points = point_rows(state, band);
    // The summary is included whenever a fit exists, even if the deviations are shown without it.
    // The flag only adds a note to the mode line.
    if (state.best_fit) content.fit_lines = report_fit_lines(*state.best_fit, state.show_fit_deviations);
    content.date_text = report_date_text(date_yyyymmdd);
    content.date_yyyymmdd = date_yyyymmdd;
    content.machine_text = report_machine_text(state.active_machine_record());
    // A model path takes precedence and is reduced to its file name; without one the stored model
    // name is used as it is.
    content.model_text = state.model_path ? report_file_name(state.model_path->string()) : state.model_name;
    // Without current results the file name, diameters, distances and features stay empty, and the
    // writers still receive a header, the tolerance and the date.
    if (state.current_results) {
        content.results_file = report_file_name(state.current_results->source);
        content.diameters = diameter_rows(*state.current_results, band);
        content.distances = distance_rows(*state.current_results);
        for (const FeatureResult& result : evaluate_features(state, *state.current_results)) {
            content.features.push_back(feature_row(result, state.feature_tols, band));
        }
    }
    return content;
}

std::string report_bytes(ReportFormat format, const ReportContent& content) {
    switch (format) {
    case ReportFormat::Pdf: return build_pdf_report(content);
    case ReportFormat::Xlsx: return write_xlsx_report(content);
    case ReportFormat::Csv: return write_csv_report(content);
    }
    // Reached only by a value outside the enumerators, which the switch does not catch.
    return write_csv_report(content);
}

std::string report_filter_name(ReportFormat format) {
    // The CSV filter names the separator the file will have, which follows the decimal mark.
    if (format == ReportFormat::Csv) return fmt::format("CSV ({})", report_csv_separator());
    // Translated on each call, because the table holds only the untranslated text and the
    // interface language can differ between two exports.
    return tr(report_formats[static_cast<std::size_t>(format)].filter_name);
}

std::string proposed_report_file_name(const AppStateRes& state, ReportFormat format) {
    return fmt::format("{}_{}.{}", project_base_name(state), tr("rapor"), report_formats[static_cast<std::size_t>(format)].extension);
}

void export_report(AppStateRes& state, os::Dialogs& dialogs, ReportFormat format) {
    const ReportFormatRow& row = report_formats[static_cast<std::size_t>(format)];
    const auto path = dialogs.save_file(os::SaveRequest{proposed_report_file_name(state, format),
                                                        {{report_filter_name(format), {std::string(row.extension)}}},
                                                        std::nullopt, tr("Ölçüm raporunu kaydet")});
    if (!path) return;
    // Built after the dialog has closed, so a cancelled export costs no work and the date is that
    // of the save, not of the opening of the dialog.
    const ReportContent content = build_report_content(state, local_today_yyyymmdd());
    // The complete file exists in memory before writing starts. An error_code converts to true
    // when it holds an error, so this branch is the failure path.
    if (const std::error_code error = write_file_atomic(*path, report_bytes(format, content))) {
        log_message(state, fmt::format("Rapor yazılamadı: {}", os_error_text(error)), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Rapor kaydedildi: {} ({} nokta)", path->string(), content.points.size()),
                LogLevel::Success);
}
