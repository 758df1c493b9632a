# The measurement results window and its export row.
target_sources(vx_app PRIVATE
  src/ui/results/report_export_ui.cpp
  src/ui/results/results_window.cpp
  src/ui/results/results_rows_ui.cpp
  src/ui/results/result_tables_ui.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/results/report_export_ui_test.cpp
  tests/ui/results/results_window_test.cpp
  tests/ui/results/point_numbering_test.cpp
  tests/ui/results/result_table_edits_test.cpp
)
