target_sources(vx_core PRIVATE
  src/bvh/triangle_bvh.cpp
  src/bvh/bvh_wide_layout.cpp
  src/bvh/large_page_allocator.cpp
  src/bvh/model_queries.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
    tests/bvh/triangle_bvh_test.cpp
    tests/bvh/model_queries_test.cpp
)
# The builder splits large trees over a few threads.
target_link_libraries(vx_core PRIVATE Threads::Threads)
