# The plan panel on the left: the code row, the undo history, the new-branch button and the
# branch wizard window.
target_sources(vx_core PRIVATE
  src/ui/plan/undo_history.cpp
)
target_sources(vx_app PRIVATE
  src/ui/plan/branch_wizard_window.cpp
  src/ui/plan/left_panel.cpp
  src/ui/plan/new_branch_window.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/ui/plan/undo_history_test.cpp
)
