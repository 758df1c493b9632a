target_sources(vx_base PRIVATE
  platform/os/process.cpp
)
target_sources(vx_platform PRIVATE
  platform/os/open_document.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
    tests/platform/os/process_test.cpp
)
