target_sources(vx_core PRIVATE
  src/results/fitting.cpp
  src/results/report_text.cpp
)
target_link_libraries(vx_core PRIVATE Eigen3::Eigen)
list(APPEND VX_CORE_TEST_SOURCES
  tests/results/fitting_test.cpp
  tests/results/report_text_test.cpp
)

# Report writers
target_sources(vx_core PRIVATE
  src/results/report_export_text.cpp
  src/results/pdf_document.cpp
  src/results/pdf_text_fit.cpp
  src/results/xlsx_zip.cpp
  src/results/xlsx_workbook.cpp
  src/results/report_export_date.cpp
  src/results/setup_sheet.cpp
  src/results/report_export_content.cpp
  src/results/csv_report.cpp
  src/results/xlsx_report.cpp
  src/results/pdf_report.cpp
  src/results/pdf_page_flow.cpp
)
target_link_libraries(vx_core PRIVATE fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
  tests/results/report_export_oracles.cpp
  tests/results/pdf_document_test.cpp
  tests/results/xlsx_workbook_test.cpp
  tests/results/pdf_page_probe.cpp
  tests/results/setup_sheet_test.cpp
  tests/results/csv_report_test.cpp
  tests/results/xlsx_report_test.cpp
  tests/results/pdf_report_test.cpp
)
