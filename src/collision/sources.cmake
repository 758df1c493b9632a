target_sources(vx_core PRIVATE
  src/collision/probe_geometry.cpp
  src/collision/probe_collision.cpp
  src/collision/state_collision.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/collision/probe_geometry_test.cpp
  tests/collision/probe_collision_test.cpp
  tests/collision/state_collision_test.cpp
)

# Time per path step of the collision test (make bench runs every *_bench in build/bench).
if(VX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(collision_bench bench/collision_bench.cpp)
  target_link_libraries(collision_bench PRIVATE vx_core benchmark::benchmark vx_warnings)
  set_target_properties(collision_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
