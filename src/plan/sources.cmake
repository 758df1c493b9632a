# The measuring plan's own logic, no window: path geometry, plan and branch order, operation sync,
# derived plan data, new points, active frame, tilt rotations, point numbers, the work-offset rules
# and the plan's revision. It works on the application state and the project records; codegen, sim,
# picking, plan_ops and ui build on it.
target_sources(vx_core PRIVATE
  src/plan/plan_revision_keys.cpp
  src/plan/plan_revision.cpp
  src/plan/branch_order.cpp
  src/plan/derived_data.cpp
  src/plan/path_geometry.cpp
  src/plan/tilt_rotation.cpp
  src/plan/plan_order.cpp
  src/plan/point_numbers.cpp
  src/plan/active_frame.cpp
  src/plan/operation_sync.cpp
  src/plan/new_points.cpp
  src/plan/wcs_method_choice.cpp
  src/plan/wcs_branch_rules.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/plan/plan_revision_test.cpp
  tests/plan/branch_order_test.cpp
  tests/plan/path_geometry_test.cpp
  tests/plan/tilt_rotation_test.cpp
  tests/plan/plan_order_test.cpp
  tests/plan/active_frame_test.cpp
  tests/plan/derived_data_test.cpp
  tests/plan/operation_sync_test.cpp
  tests/plan/new_points_test.cpp
  tests/plan/wcs_method_choice_test.cpp
  tests/plan/wcs_branch_rules_test.cpp
)
# The rotation tests take Eigen as their independent oracle. The test target is only made after
# every fragment has been read, so the link is deferred to the end of the configure step.
if(VX_BUILD_TESTS)
  cmake_language(DEFER CALL target_link_libraries vx_core_tests PRIVATE Eigen3::Eigen)
endif()
