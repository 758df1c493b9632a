set(splash_png_cpp ${CMAKE_BINARY_DIR}/generated/splash/splash_png.cpp)
add_custom_command(
  OUTPUT ${splash_png_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/assets/splash_logo.png -DOUTPUT=${splash_png_cpp}
          -DFUNCTION=splash_logo_png -DHEADER=splash/splash_image.h -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/splash_logo.png ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
  COMMENT "Embedding the splash logo")
target_sources(vx_core PRIVATE
  src/splash/splash_layout.cpp
  ${splash_png_cpp}
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/splash/splash_layout_test.cpp
)
