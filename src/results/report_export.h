// Exporting the measurement results that are shown as a report file: the three formats, the
// content built from the state, and the export action behind the buttons of the results window.
#pragma once
#include "results/report_export_content.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct AppStateRes;
namespace os {
struct Dialogs;
}

enum class ReportFormat : std::uint8_t { Pdf = 0, Xlsx = 1, Csv = 2 };

// A row of the export buttons: caption, file extension and the save dialog's filter name.
struct ReportFormatRow {
    ReportFormat format;
    std::string_view caption;
    std::string_view extension;
    std::string_view filter_name;
};

inline constexpr std::array<ReportFormatRow, 3> report_formats{{
    {ReportFormat::Pdf, "PDF", "pdf", "PDF rapor"},
    {ReportFormat::Xlsx, "Excel", "xlsx", "Excel"},
    {ReportFormat::Csv, "CSV", "csv", "CSV (;)"},
}};

// The content of the report of the current results, dated `date_yyyymmdd`; reads the state only.
[[nodiscard]] ReportContent build_report_content(const AppStateRes& state, std::uint32_t date_yyyymmdd);

// The file's bytes in the format.
[[nodiscard]] std::string report_bytes(ReportFormat format, const ReportContent& content);

// The save dialog's filter name in the interface language; the CSV one names the file's separator.
[[nodiscard]] std::string report_filter_name(ReportFormat format);
// "{project}_{report}.{ext}" with the word for report in the interface language.
[[nodiscard]] std::string proposed_report_file_name(const AppStateRes& state, ReportFormat format);

// Asks for a target (proposed_report_file_name), builds the report of today's local date in the row's
// format (whatever extension the user typed), writes it and logs "Rapor kaydedildi: …" or
// "Rapor yazılamadı: …". A cancelled dialog does nothing.
void export_report(AppStateRes& state, os::Dialogs& dialogs, ReportFormat format);
