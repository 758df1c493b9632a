target_sources(vx_core PRIVATE
  src/dxf/dxf_reader.cpp
)
target_link_libraries(vx_core PRIVATE fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
    tests/dxf/dxf_reader_test.cpp
)
