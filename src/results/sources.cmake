target_sources(vx_core PRIVATE
  src/results/best_fit.cpp
  src/results/best_fit_command.cpp
  src/results/feature_evaluation.cpp
  src/results/feature_tolerance.cpp
  src/results/fitting.cpp
  src/results/report_import.cpp
  src/results/report_plan_check.cpp
  src/results/report_text.cpp
  src/results/result_matching.cpp
  src/results/result_status.cpp
  src/results/result_tables.cpp
  src/results/scan_summary.cpp
  src/results/spc_stats.cpp
  src/results/results_window_rules.cpp
)
target_link_libraries(vx_core PRIVATE Eigen3::Eigen fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
  tests/results/best_fit_command_test.cpp
  tests/results/best_fit_test.cpp
  tests/results/feature_evaluation_test.cpp
  tests/results/feature_tolerance_test.cpp
  tests/results/fitting_test.cpp
  tests/results/report_import_test.cpp
  tests/results/report_plan_check_test.cpp
  tests/results/own_report_round_trip_test.cpp
  tests/results/report_text_test.cpp
  tests/results/result_matching_test.cpp
  tests/results/result_tables_test.cpp
  tests/results/result_texts_test.cpp
  tests/results/spc_stats_test.cpp
  tests/results/results_window_rules_test.cpp
)
# The best-fit tests build their rigid motions with Eigen. The test target is only made after every
# fragment has been read, so the link is deferred to the end of the configure step.
if(VX_BUILD_TESTS)
  cmake_language(DEFER CALL target_link_libraries vx_core_tests PRIVATE Eigen3::Eigen)
endif()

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
  src/results/report_export.cpp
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
  tests/results/report_export_test.cpp
  tests/results/report_languages_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/results/report_export_oracles.cpp
)
