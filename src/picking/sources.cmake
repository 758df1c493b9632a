target_sources(vx_core PRIVATE
  src/picking/pick_geometry.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/picking/pick_geometry_test.cpp
)
