# Plan-editing operations over the application state, headless: the plan panel, the branch wizard,
# the feature wizard and the branch settings window only draw and call them.
target_sources(vx_core PRIVATE
  src/plan_ops/text_input.cpp
  src/plan_ops/edit_steps.cpp
  src/plan_ops/plan_items.cpp
  src/plan_ops/tree_requests.cpp
  src/plan_ops/operations_list.cpp
  src/plan_ops/results_import.cpp
  src/plan_ops/branch_wizard.cpp
  src/plan_ops/branch_creation.cpp
  src/plan_ops/ring_geometry.cpp
  src/plan_ops/branch_ordering.cpp
  src/plan_ops/branch_edits.cpp
  src/plan_ops/branch_settings.cpp
  src/plan_ops/feature_wizard.cpp
  src/plan_ops/similar_holes.cpp
  src/plan_ops/contact_angles.cpp
  src/plan_ops/ring_points.cpp
  src/plan_ops/ring_confirm.cpp
  src/plan_ops/ring_window.cpp
  src/plan_ops/width_dialog.cpp
  src/plan_ops/surface_seat.cpp
  src/plan_ops/line_dialog.cpp
  src/plan_ops/distance_tool.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/plan_ops/edit_steps_test.cpp
  tests/plan_ops/plan_items_test.cpp
  tests/plan_ops/operations_list_test.cpp
  tests/plan_ops/branch_wizard_test.cpp
  tests/plan_ops/ring_geometry_test.cpp
  tests/plan_ops/branch_points_test.cpp
  tests/plan_ops/feature_wizard_test.cpp
  tests/plan_ops/similar_holes_test.cpp
  tests/plan_ops/plan_ops_texts_test.cpp
  tests/plan_ops/contact_angles_test.cpp
  tests/plan_ops/ring_points_test.cpp
  tests/plan_ops/ring_confirm_test.cpp
  tests/plan_ops/ring_window_test.cpp
  tests/plan_ops/ring_texts_test.cpp
  tests/plan_ops/width_dialog_test.cpp
  tests/plan_ops/line_dialog_test.cpp
  tests/plan_ops/distance_tool_test.cpp
)
