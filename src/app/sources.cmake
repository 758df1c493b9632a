# The application state (the state record, snapshots and the message log) and the shell around it:
# run, start-up, settings and their saving, data folder, project files, close request, unsaved
# prompt, window title, keyboard shortcuts, crash report. The plan's own logic is in src/plan.
target_sources(vx_core PRIVATE
  src/app/message_log.cpp
  src/app/data_dir.cpp
  src/app/crash_report.cpp
  src/app/settings.cpp
  src/app/settings_saving.cpp
  src/app/startup_settings.cpp
  src/app/snapshots.cpp
  src/app/project_files.cpp
  src/app/project_state.cpp
  src/app/keyboard_shortcuts.cpp
  src/app/unsaved_prompt.cpp
  src/app/window_title.cpp
)
target_sources(vx_app PRIVATE
  src/app/run.cpp
  src/app/crash_box.cpp
  src/app/close_request_system.cpp
  src/app/setup_system.cpp
  src/app/window_title_system.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/app/message_log_test.cpp
  tests/app/data_dir_test.cpp
  tests/app/crash_report_test.cpp
  tests/app/settings_test.cpp
  tests/app/settings_saving_test.cpp
  tests/app/startup_settings_test.cpp
  tests/app/snapshots_test.cpp
  tests/app/keyboard_shortcuts_test.cpp
  tests/app/unsaved_prompt_test.cpp
  tests/app/window_title_test.cpp
  tests/app/project_files_test.cpp
  tests/app/symlink_save_test.cpp
  tests/app/non_regular_files_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/app/close_request_system_test.cpp
  tests/app/settings_system_test.cpp
)
