# The plan panel on the left: the code row, the undo history, the new-branch button and the
# branch wizard window.
target_sources(vx_core PRIVATE
  src/ui/plan/undo_history.cpp
)
target_sources(vx_app PRIVATE
  src/ui/plan/branch_wizard_window.cpp
  src/ui/plan/left_panel.cpp
  src/ui/plan/new_branch_window.cpp
  src/ui/plan/plan_tree.cpp
  src/ui/plan/plan_tree_rows.cpp
  src/ui/plan/purpose_icons.cpp
  src/ui/plan/tree_menus.cpp
  src/ui/plan/tree_row_texts.cpp
  src/ui/plan/shape_stamps.cpp
  src/ui/plan/tree_rows_widgets.cpp
  src/ui/plan/distance_panel.cpp
  src/ui/plan/grid_count_row.cpp
  src/ui/plan/operations_panel.cpp
  src/ui/plan/results_import_row.cpp
  src/ui/plan/selection_panel.cpp
  src/ui/plan/wcs_zero_panel.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/ui/plan/undo_history_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/plan/plan_tree_gui_test.cpp
  tests/ui/plan/plan_tree_clipping_test.cpp
  tests/ui/plan/shape_stamps_test.cpp
  tests/ui/plan/plan_sections_gui_test.cpp
  tests/ui/plan/new_branch_method_gui_test.cpp
  tests/ui/plan/selection_pictures_gui_test.cpp
)
if(VX_BUILD_TESTS)
  set_property(SOURCE tests/ui/plan/plan_tree_gui_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
               VX_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/golden_programs")
endif()
