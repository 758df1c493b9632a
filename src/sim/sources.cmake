target_sources(vx_core PRIVATE
  src/sim/nc_interpreter.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/sim/nc_interpreter_test.cpp
)
