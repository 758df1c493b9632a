# The simulation window and its controls, the texts it shows, and the probe drawn in the viewport
# while a path plays (the systems of the frame chain after sim_update).
target_sources(vx_core PRIVATE
  src/ui/sim/probe_display.cpp
  src/ui/sim/sim_texts.cpp
)
target_sources(vx_app PRIVATE
  src/ui/sim/probe_entities.cpp
  src/ui/sim/sim_controls.cpp
  src/ui/sim/sim_systems.cpp
  src/ui/sim/sim_window.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/ui/sim/probe_display_test.cpp
  tests/ui/sim/sim_texts_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/sim/probe_entities_test.cpp
  tests/ui/sim/sim_systems_test.cpp
  tests/ui/sim/sim_window_test.cpp
)
