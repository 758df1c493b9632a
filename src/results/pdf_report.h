// The measurement report as A4 PDF pages: header, status summary, feature table and best-fit
// summary on the first page, then the table of measured points over as many pages as it needs.
// A feature table or summary too long for its page continues on the next one.
#pragma once
#include "results/pdf_document.h"
#include "results/report_export_content.h"

#include <string>
#include <vector>

[[nodiscard]] std::vector<PdfPage> build_pdf_report_pages(const ReportContent& content);
// The bytes of the PDF file; an empty report still gives one page.
[[nodiscard]] std::string build_pdf_report(const ReportContent& content);
