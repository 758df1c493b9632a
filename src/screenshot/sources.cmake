target_sources(vx_core PRIVATE
  src/screenshot/screenshot_state.cpp
)
target_link_libraries(vx_core PUBLIC fmt::fmt)
target_sources(vx_app PRIVATE
  src/screenshot/screenshot_system.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/screenshot/screenshot_state_test.cpp
)
