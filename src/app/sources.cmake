target_sources(vx_core PRIVATE
  src/app/env_u32.cpp
)
target_sources(vx_app PRIVATE
  src/app/run.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
    tests/app/env_u32_test.cpp
)
target_sources(vx_core PRIVATE
  src/app/siphash.cpp
  src/app/read_file.cpp
  src/app/numbers.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
    tests/app/siphash_test.cpp
)
