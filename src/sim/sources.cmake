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
)
list(APPEND VX_APP_TEST_SOURCES
  tests/sim/sim_systems_test.cpp
)
