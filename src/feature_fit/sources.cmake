target_sources(vx_core PRIVATE
  src/feature_fit/surface_fit.cpp
  src/feature_fit/primitive_fit.cpp
  src/feature_fit/surface_regions.cpp
  src/feature_fit/surface_recognition.cpp
)
target_link_libraries(vx_core PRIVATE fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
  tests/feature_fit/primitive_fit_test.cpp
  tests/feature_fit/surface_regions_test.cpp
  tests/feature_fit/surface_recognition_test.cpp
)
# Eigen solves the same least-squares problems independently in the tests.
if(VX_BUILD_TESTS)
  function(vx_link_fit_test_oracle)
    if(TARGET vx_core_tests)
      target_link_libraries(vx_core_tests PRIVATE Eigen3::Eigen)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vx_link_fit_test_oracle)
endif()
