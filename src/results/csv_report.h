// The CSV report in the interface language: UTF-8 with a byte-order mark, CR LF after every line,
// decimal commas and ";" between cells in Turkish and German, decimal points and "," in English, as
// spreadsheets of those settings open it. Texts that a spreadsheet would run as a formula are written
// with a leading apostrophe; numbers stay numbers.
#pragma once
#include "results/report_export_content.h"

#include <string>
#include <string_view>
#include <vector>

// The whole file.
[[nodiscard]] std::string write_csv_report(const ReportContent& content);

// Appends one line: a cell holding a double quote, the separator, CR or LF is quoted with inner
// quotes doubled; the cells are joined by the separator (report_csv_separator) and the line ends
// with CR LF.
void csv_push_row(std::string& out, const std::vector<std::string>& cells);

// A text cell safe from formula injection: a text starting with "=", "+", "-" or "@" gets a leading
// "'" (a lone "-", our mark for "no value", stays as it is).
[[nodiscard]] std::string csv_text_cell(std::string_view text);
