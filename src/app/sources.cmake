target_sources(vx_core PRIVATE
  src/app/env_u32.cpp
  src/app/message_log.cpp
  src/app/data_dir.cpp
  src/app/crash_report.cpp
  src/app/settings.cpp
  src/app/settings_saving.cpp
  src/app/startup_settings.cpp
  src/app/read_file.cpp
  src/app/numbers.cpp
  src/app/number_text.cpp
  src/app/snapshots.cpp
  src/app/plan_revision.cpp
  src/app/branch_order.cpp
  src/app/project_files.cpp
  src/app/derived_data.cpp
  src/app/project_state.cpp
  src/app/path_geometry.cpp
  src/app/tilt_rotation.cpp
  src/app/plan_order.cpp
  src/app/point_numbers.cpp
  src/app/active_frame.cpp
  src/app/operation_sync.cpp
  src/app/new_points.cpp
  src/app/wcs_method_choice.cpp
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
  tests/app/env_u32_test.cpp
  tests/app/message_log_test.cpp
  tests/app/data_dir_test.cpp
  tests/app/crash_report_test.cpp
  tests/app/settings_test.cpp
  tests/app/settings_saving_test.cpp
  tests/app/startup_settings_test.cpp
  tests/app/snapshots_test.cpp
  tests/app/plan_revision_test.cpp
  tests/app/keyboard_shortcuts_test.cpp
  tests/app/unsaved_prompt_test.cpp
  tests/app/window_title_test.cpp
  tests/app/branch_order_test.cpp
  tests/app/project_files_test.cpp
  tests/app/symlink_save_test.cpp
  tests/app/path_geometry_test.cpp
  tests/app/tilt_rotation_test.cpp
  tests/app/plan_order_test.cpp
  tests/app/active_frame_test.cpp
  tests/app/derived_data_test.cpp
  tests/app/operation_sync_test.cpp
  tests/app/new_points_test.cpp
  tests/app/wcs_method_choice_test.cpp
  tests/app/non_regular_files_test.cpp
)
# The rotation tests take Eigen as their independent oracle. The test target is only made after
# every fragment has been read, so the link is deferred to the end of the configure step.
if(VX_BUILD_TESTS)
  cmake_language(DEFER CALL target_link_libraries vx_core_tests PRIVATE Eigen3::Eigen)
endif()
list(APPEND VX_APP_TEST_SOURCES
  tests/app/close_request_system_test.cpp
  tests/app/settings_system_test.cpp
)
