# The main window shell. Logic without a GUI builds into vx_core; drawing into vx_app.
target_sources(vx_core PRIVATE
  src/ui/toolbar_tools.cpp
  src/ui/frame_prepare.cpp
  src/ui/toolbar_commands.cpp
  src/ui/file_commands.cpp
  src/ui/plan_edit.cpp
  src/ui/home_view.cpp
  src/ui/status_hint.cpp
  src/ui/pointer_texts.cpp
)
target_sources(vx_app PRIVATE
  src/ui/theme.cpp
  src/ui/widgets.cpp
  src/ui/icons.cpp
  src/ui/message_surfaces.cpp
  src/ui/top_bar.cpp
  src/ui/ui_system.cpp
  src/ui/pointer_cards.cpp
  src/ui/new_branch_window.cpp
  src/ui/machine_library_window.cpp
  src/ui/machine_editor.cpp
  src/ui/machine_editor_tabs.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/ui/toolbar_tools_test.cpp
  tests/ui/frame_prepare_test.cpp
  tests/ui/file_commands_test.cpp
  tests/ui/plan_edit_test.cpp
  tests/ui/home_view_test.cpp
  tests/ui/status_hint_test.cpp
  tests/ui/pointer_texts_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/shell_gui_test.cpp
  tests/ui/pointer_gui_test.cpp
  tests/ui/machine_library_gui_test.cpp
)
