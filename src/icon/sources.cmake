set(icon_png_cpp ${CMAKE_BINARY_DIR}/generated/icon/icon_png.cpp)
add_custom_command(
  OUTPUT ${icon_png_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/assets/icon.png -DOUTPUT=${icon_png_cpp}
          -DFUNCTION=app_icon_png -DHEADER=icon/icon_image.h -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/icon.png ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
  COMMENT "Embedding the application icon")
target_sources(vx_core PRIVATE ${icon_png_cpp})
target_sources(vx_app PRIVATE
  src/icon/set_window_icon.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/icon/embedded_images_test.cpp
)
