target_sources(vx_core PRIVATE
  src/pointcloud/ply_reader.cpp
  src/pointcloud/scan_deviation.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
    tests/pointcloud/ply_reader_test.cpp
    tests/pointcloud/scan_deviation_test.cpp
)
