# The measurement tool windows over the viewport: ring, width, line and distance windows, the
# point approach editor, the branch settings window, the collision confirmation and the
# pre-generation messages, with the widgets they share.
target_sources(vx_app PRIVATE
  src/ui/measure/branch_settings_window.cpp
  src/ui/measure/collision_confirm.cpp
  src/ui/measure/dialog_widgets.cpp
  src/ui/measure/distance_window.cpp
  src/ui/measure/feature_wizard_window.cpp
  src/ui/measure/generation_messages_window.cpp
  src/ui/measure/line_window.cpp
  src/ui/measure/measure_windows.cpp
  src/ui/measure/point_editor_window.cpp
  src/ui/measure/ring_dialog.cpp
  src/ui/measure/width_window.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/measure/branch_settings_gui_test.cpp
  tests/ui/measure/measure_windows_gui_test.cpp
  tests/ui/measure/ring_roads_gui_test.cpp
  tests/ui/measure/tool_agreement_gui_test.cpp
)
