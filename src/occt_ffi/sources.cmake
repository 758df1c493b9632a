target_sources(vx_core PRIVATE
  src/occt_ffi/mesh_from_occt.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
    tests/occt_ffi/mesh_from_occt_test.cpp
)
