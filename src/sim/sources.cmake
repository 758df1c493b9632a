target_sources(vx_core PRIVATE
  src/sim/nc_interpreter.cpp
  src/sim/playback.cpp
  src/sim/prepare.cpp
  src/sim/sim_texts.cpp
  src/sim/cycle_estimate.cpp
  src/sim/probe_display.cpp
)
target_sources(vx_app PRIVATE
  src/sim/sim_systems.cpp
  src/sim/probe_entities.cpp
  src/sim/sim_window.cpp
  src/sim/sim_controls.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/sim/nc_interpreter_test.cpp
  tests/sim/playback_test.cpp
  tests/sim/prepare_test.cpp
  tests/sim/sim_texts_test.cpp
  tests/sim/cycle_estimate_test.cpp
  tests/sim/golden_readback_test.cpp
  tests/sim/program_playback_test.cpp
  tests/sim/probe_display_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/sim/sim_systems_test.cpp
  tests/sim/probe_entities_test.cpp
  tests/sim/sim_window_test.cpp
)
if(VX_BUILD_TESTS)
  set_property(SOURCE tests/sim/golden_readback_test.cpp tests/sim/cycle_estimate_test.cpp tests/sim/program_playback_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
               VX_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/golden_programs")
endif()

# Time of one playing frame (one collision test) on the reference model (make bench runs every
# *_bench in build/bench).
if(VX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(sim_bench bench/sim_bench.cpp)
  target_link_libraries(sim_bench PRIVATE vx_core vx_bench_support benchmark::benchmark vx_warnings)
  set_target_properties(sim_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
