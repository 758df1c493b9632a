target_sources(vx_core PRIVATE
  src/sim/nc_interpreter.cpp
  src/sim/selected_probe.cpp
  src/sim/playback.cpp
  src/sim/prepare.cpp
  src/sim/sim_texts.cpp
  src/sim/cycle_estimate.cpp
)
target_sources(vx_app PRIVATE
  src/sim/sim_systems.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/sim/nc_interpreter_test.cpp
  tests/sim/playback_test.cpp
  tests/sim/prepare_test.cpp
  tests/sim/sim_texts_test.cpp
  tests/sim/cycle_estimate_test.cpp
  tests/sim/golden_readback_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/sim/sim_systems_test.cpp
)
if(VX_BUILD_TESTS)
  set_property(SOURCE tests/sim/golden_readback_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
               VX_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/golden_programs")
endif()
