# The machine library window and the machine editor with its tabs.
target_sources(vx_app PRIVATE
  src/ui/machines/editor_widgets.cpp
  src/ui/machines/machine_choice_lists.cpp
  src/ui/machines/machine_editor.cpp
  src/ui/machines/machine_basics_tab.cpp
  src/ui/machines/machine_data_tab.cpp
  src/ui/machines/machine_templates_tab.cpp
  src/ui/machines/machine_wcs_section.cpp
  src/ui/machines/machine_library_window.cpp
  src/ui/machines/probe_section.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/machines/machine_library_gui_test.cpp
  tests/ui/machines/machine_wcs_section_gui_test.cpp
  tests/ui/machines/probe_section_gui_test.cpp
)
