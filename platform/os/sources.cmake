target_sources(vx_base PRIVATE
  platform/os/process.cpp
  platform/os/dialogs.cpp
)
target_sources(vx_platform PRIVATE
  platform/os/open_document.cpp
  platform/os/gtk_dialogs.cpp
)
target_link_libraries(vx_platform PRIVATE PkgConfig::GTK3)
list(APPEND VX_CORE_TEST_SOURCES
  tests/platform/os/process_test.cpp
  tests/platform/os/dialogs_test.cpp
)
