// The CSV report: UTF-8 with a byte-order mark, ";" between cells, CR LF after every line and
// decimal commas, as spreadsheets in Turkish and German settings open it. Texts that a spreadsheet
// would run as a formula are written with a leading apostrophe; numbers stay numbers.
#pragma once
#include "results/report_export_content.h"

#include <string>
#include <string_view>
#include <vector>

// The whole file.
[[nodiscard]] std::string write_csv_report(const ReportContent& content);

// Appends one line: a cell holding a double quote, ";", CR or LF is quoted with inner quotes
// doubled; the cells are joined by ";" and the line ends with CR LF.
void csv_push_row(std::string& out, const std::vector<std::string>& cells);

// A text cell safe from formula injection: a text starting with "=", "+", "-" or "@" gets a leading
// "'" (a lone "-", our mark for "no value", stays as it is).
[[nodiscard]] std::string csv_text_cell(std::string_view text);
