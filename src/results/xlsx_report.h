// The measurement report as an XLSX workbook: header block, point table with the rows down to its
// header frozen, and the feature table, on the one sheet "Olcum".
#pragma once
#include "results/report_export_content.h"
#include "results/xlsx_workbook.h"

#include <cstddef>
#include <string>
#include <vector>

// The whole xlsx file.
[[nodiscard]] std::string write_xlsx_report(const ReportContent& content);

// The sheet's rows and the row number (from 1) of the point table's header.
struct XlsxReportSheet {
    std::vector<XlsxRow> rows;
    std::size_t point_header_row = 0;
};
[[nodiscard]] XlsxReportSheet xlsx_report_sheet(const ReportContent& content);
