target_sources(vx_core PRIVATE
  src/bvh/triangle_bvh.cpp
  src/bvh/bvh_wide_layout.cpp
  src/bvh/large_page_allocator.cpp
  src/bvh/task_pool.cpp
  src/bvh/model_queries.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
    tests/bvh/triangle_bvh_test.cpp
    tests/bvh/model_queries_test.cpp
    tests/bvh/task_pool_test.cpp
)
# The builder and the mesh readers split their work over the task pool's threads.
target_link_libraries(vx_core PRIVATE Threads::Threads)
