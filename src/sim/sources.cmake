# The probe simulation's core: its records, the NC text interpreter, playback, path preparation and
# the cycle-time estimate. Headless; the window and the probe in the viewport live in src/ui/sim.
target_sources(vx_core PRIVATE
  src/sim/nc_interpreter.cpp
  src/sim/nc_number_words.cpp
  src/sim/nc_control_lines.cpp
  src/sim/nc_fanuc_lines.cpp
  src/sim/nc_siemens_lines.cpp
  src/sim/nc_heidenhain_lines.cpp
  src/sim/nc_line_code.cpp
  src/sim/nc_program_shape.cpp
  src/sim/playback.cpp
  src/sim/prepare.cpp
  src/sim/cycle_estimate.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/sim/nc_interpreter_test.cpp
  tests/sim/nc_number_words_test.cpp
  tests/sim/unfollowed_lines_test.cpp
  tests/sim/playback_test.cpp
  tests/sim/prepare_test.cpp
  tests/sim/cycle_estimate_test.cpp
  tests/sim/golden_readback_test.cpp
  tests/sim/program_playback_test.cpp
  tests/sim/failure_paths_test.cpp
)
if(VX_BUILD_TESTS)
  set_property(SOURCE tests/sim/golden_readback_test.cpp tests/sim/cycle_estimate_test.cpp tests/sim/program_playback_test.cpp tests/sim/failure_paths_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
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
