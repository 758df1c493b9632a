# The basic vocabulary every room speaks: vectors, results, number reading and text, file reading,
# numbers from the environment and the system's error texts. It includes nothing of ours.
target_sources(vx_core PRIVATE
  src/basics/env_u32.cpp
  src/basics/read_file.cpp
  src/basics/numbers.cpp
  src/basics/number_text.cpp
  src/basics/os_error_text.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/basics/env_u32_test.cpp
  tests/basics/os_error_text_test.cpp
)
