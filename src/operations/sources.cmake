target_sources(vx_core PRIVATE
  src/operations/operation_tree_json.cpp
  src/operations/tolerance_check.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/operations/operation_tree_json_test.cpp
  tests/operations/tolerance_check_test.cpp
)
