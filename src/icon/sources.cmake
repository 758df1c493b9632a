vx_embed_file(vx_core assets/icon.png app_icon_png icon/icon_image.h)
target_sources(vx_app PRIVATE
  src/icon/set_window_icon.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/icon/embedded_images_test.cpp
)
