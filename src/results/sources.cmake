target_sources(vx_core PRIVATE
  src/results/fitting.cpp
  src/results/report_text.cpp
)
target_link_libraries(vx_core PRIVATE Eigen3::Eigen)
list(APPEND VX_CORE_TEST_SOURCES
  tests/results/fitting_test.cpp
  tests/results/report_text_test.cpp
)
