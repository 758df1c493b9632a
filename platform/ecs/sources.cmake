target_sources(vx_base PRIVATE
  platform/ecs/world.cpp
  platform/ecs/app.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/platform/ecs/app_test.cpp
)
