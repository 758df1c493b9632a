target_sources(vx_base PRIVATE
  platform/window/input.cpp
)
target_sources(vx_platform PRIVATE
  platform/window/window.cpp
  platform/window/dialog_input_guard.cpp
)
target_link_libraries(vx_platform PRIVATE PkgConfig::GLFW)
list(APPEND VX_CORE_TEST_SOURCES
  tests/platform/window/input_test.cpp
)
