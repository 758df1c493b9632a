vx_embed_file(vx_core assets/splash_logo.png splash_logo_png splash/splash_image.h)
target_sources(vx_core PRIVATE
  src/splash/splash_layout.cpp
)
target_sources(vx_app PRIVATE
  src/splash/splash_system.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/splash/splash_layout_test.cpp
)
