# The main window's shell: the GUI frame pass, top bar and toolbar tools and commands, command
# palette, themes, icons and shared widgets, console and toast, the unsaved-changes prompt and the
# display settings window.
target_sources(vx_core PRIVATE
  src/ui/shell/file_commands.cpp
  src/ui/shell/frame_prepare.cpp
  src/ui/shell/palette_commands.cpp
  src/ui/shell/popup_placement.cpp
  src/ui/shell/settings_actions.cpp
  src/ui/shell/toolbar_commands.cpp
  src/ui/shell/toolbar_tools.cpp
  src/ui/shell/top_bar_fit.cpp
)
vx_embed_file(vx_app assets/help/help_stylus.png help_stylus_png ui/shell/help_pictures.h)
vx_embed_file(vx_app assets/help/help_feed_fast.png help_feed_fast_png ui/shell/help_pictures.h)
vx_embed_file(vx_app assets/help/help_feed_slow.png help_feed_slow_png ui/shell/help_pictures.h)
vx_embed_file(vx_app assets/help/help_retract.png help_retract_png ui/shell/help_pictures.h)
vx_embed_file(vx_app assets/help/help_safe_z.png help_safe_z_png ui/shell/help_pictures.h)
vx_embed_file(vx_app assets/help/help_search_z.png help_search_z_png ui/shell/help_pictures.h)
vx_embed_file(vx_app assets/help/help_tool_h.png help_tool_h_png ui/shell/help_pictures.h)
vx_embed_file(vx_app assets/help/help_sphere_dia.png help_sphere_dia_png ui/shell/help_pictures.h)
target_sources(vx_app PRIVATE
  src/ui/shell/help_image.cpp
  src/ui/shell/command_palette.cpp
  src/ui/shell/icons.cpp
  src/ui/shell/message_surfaces.cpp
  src/ui/shell/model_opening_window.cpp
  src/ui/shell/settings_window.cpp
  src/ui/shell/theme.cpp
  src/ui/shell/top_bar.cpp
  src/ui/shell/ui_system.cpp
  src/ui/shell/unsaved_prompt_window.cpp
  src/ui/shell/widgets.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/ui/shell/frame_prepare_test.cpp
  tests/ui/shell/palette_commands_test.cpp
  tests/ui/shell/popup_placement_test.cpp
  tests/ui/shell/settings_actions_test.cpp
  tests/ui/shell/toolbar_tools_test.cpp
  tests/ui/shell/top_bar_fit_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/shell_checks.cpp
  tests/ui/shell/command_palette_gui_test.cpp
  tests/ui/shell/icons_gui_test.cpp
  tests/ui/shell/theme_test.cpp
  tests/ui/shell/model_opening_gui_test.cpp
  tests/ui/shell/file_commands_test.cpp
  tests/ui/shell/hostile_project_test.cpp
  tests/ui/shell/shell_gui_test.cpp
  tests/ui/shell/shortcut_windows_gui_test.cpp
  tests/ui/shell/top_bar_gui_test.cpp
  tests/ui/shell/dialog_titles_gui_test.cpp
  tests/ui/shell/settings_keys_gui_test.cpp
  tests/ui/shell/plan_revision_walk_gui_test.cpp
  tests/ui/shell/point_names_gui_test.cpp
)
# The file command tests write their CAD parts with OpenCASCADE's test shapes.
if(VX_BUILD_TESTS)
  cmake_language(DEFER CALL target_link_libraries vx_app_tests PRIVATE occt_test_shapes)
endif()
