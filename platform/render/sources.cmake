target_sources(vx_base PRIVATE
  platform/render/image.cpp
  platform/render/math.cpp
  platform/render/mesh.cpp
  platform/render/camera.cpp
  platform/render/lights.cpp
  platform/render/gizmos.cpp
  platform/render/shadow_cascades.cpp
)
target_link_libraries(vx_base PRIVATE PkgConfig::STB)
target_sources(vx_platform PRIVATE
  platform/render/renderer.cpp
  platform/render/scene_renderer.cpp
  platform/render/shaders.cpp
)
target_link_libraries(vx_platform PRIVATE PkgConfig::EPOXY PkgConfig::GLFW Threads::Threads)
list(APPEND VX_CORE_TEST_SOURCES
  tests/platform/render/image_test.cpp
  tests/platform/render/render_math_test.cpp
)
