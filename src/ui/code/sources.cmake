# The code window: the generated program, its parameters panel and action bar, and what its
# buttons do to the state.
target_sources(vx_core PRIVATE
  src/ui/code/code_window_actions.cpp
)
target_sources(vx_app PRIVATE
  src/ui/code/code_widgets.cpp
  src/ui/code/code_window.cpp
  src/ui/code/parameters_panel.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/ui/code/code_window_actions_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/code/code_window_gui_test.cpp
)
